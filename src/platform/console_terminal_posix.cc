#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "platform/console_terminal.h"

namespace orvi {

namespace {

class NoConsoleTerminal : public ConsoleTerminal {
 public:
  long long now_ms() override { return 0; }
  int foreground_columns() override { return 0; }
};

}  // namespace

long long PosixConsoleTerminal::now_ms() {
  struct timespec t;
  if (::clock_gettime(CLOCK_MONOTONIC, &t) != 0) return 0;
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int PosixConsoleTerminal::foreground_columns() {
  struct winsize size;
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0) return 0;
  // Not the controlling terminal (ENOTTY): no job control can take it away.
  const pid_t foreground = ::tcgetpgrp(fd_);
  if (foreground >= 0 && foreground != ::getpgrp()) return 0;
  return size.ws_col;
}

ConsoleTerminal& no_console_terminal() {
  static NoConsoleTerminal none;
  return none;
}

}  // namespace orvi
