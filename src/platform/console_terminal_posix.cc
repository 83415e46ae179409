/*
 * Gives the console its time from the monotonic clock and its width from the terminal driver, and
 * tells the signal code which descriptor shows a progress line. Consoles without a terminal share
 * one object that reports no width and a still clock.
 */
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include "platform/console_terminal.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace orvi {

namespace {

class NoConsoleTerminal : public ConsoleTerminal {
 public:
  long long now_ms() override { return 0; }
  int foreground_columns() override { return 0; }
};

}  // namespace

PosixConsoleTerminal::PosixConsoleTerminal(int fd) : fd_(fd), is_terminal_(::isatty(fd) == 1) {}

long long PosixConsoleTerminal::now_ms() {
  struct timespec t;
  if (::clock_gettime(CLOCK_MONOTONIC, &t) != 0) return 0;
  // 2 s and 345678901 ns give 2345 ms; the rest is cut off.
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int PosixConsoleTerminal::foreground_columns() {
  if (!is_terminal_) return 0;
  struct winsize size;
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || !in_foreground(fd_)) return 0;
  return size.ws_col;
}

void PosixConsoleTerminal::progress_line_shown(bool shown) { note_progress_line(shown ? fd_ : -1); }

ConsoleTerminal& no_console_terminal() {
  static NoConsoleTerminal none;
  return none;
}

}  // namespace orvi
