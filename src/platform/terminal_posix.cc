#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal.h"

namespace orvi {

namespace {

// The settings to bring back, valid while raw_mode_on is set. Both are set
// before the terminal is changed, so a signal at any moment restores it.
struct termios saved_settings;
int saved_fd = -1;
volatile sig_atomic_t raw_mode_on = 0;

}  // namespace

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

bool enter_raw_mode(int fd) {
  if (!is_terminal(fd) || raw_mode_on) return false;
  if (::tcgetattr(fd, &saved_settings) != 0) return false;
  saved_fd = fd;
  raw_mode_on = 1;

  struct termios raw = saved_settings;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | INPCK |
                                        PARMRK | BRKINT);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;  // Ctrl-C stays the interrupt key
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VINTR] = 3;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  if (::tcsetattr(fd, TCSAFLUSH, &raw) != 0) {
    raw_mode_on = 0;
    return false;
  }
  return true;
}

void restore_terminal() {
  if (!raw_mode_on) return;
  int r;
  do {
    r = ::tcsetattr(saved_fd, TCSADRAIN, &saved_settings);
  } while (r != 0 && errno == EINTR);
  raw_mode_on = 0;
}

}  // namespace orvi
