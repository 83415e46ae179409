#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal.h"

namespace orvi {

namespace {

// The settings to bring back and the raw ones made from them, both set
// once, before raw mode is first wanted; a signal handler reads them.
struct termios saved_settings;
struct termios raw_settings;
int saved_fd = -1;
// Raw mode is wanted from enter_raw_mode to restore_terminal; it is on
// while the terminal holds raw_settings as this editor set them.
volatile sig_atomic_t raw_mode_wanted = 0;
volatile sig_atomic_t raw_mode_on = 0;

bool set_settings(const struct termios& settings, int when) {
  int r;
  do {
    r = ::tcsetattr(saved_fd, when, &settings);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

// Puts the saved settings back while this editor's raw mode is on there,
// `when` as tcsetattr takes it.
void put_back_saved_settings(int when) {
  if (!raw_mode_on) return;
  if (in_foreground(saved_fd)) set_settings(saved_settings, when);
  raw_mode_on = 0;
}

}  // namespace

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

bool in_foreground(int fd) {
  const int saved_errno = errno;
  const pid_t group = ::tcgetpgrp(fd);
  const bool foreground = group < 0 || group == ::getpgrp();
  errno = saved_errno;
  return foreground;
}

bool enter_raw_mode(int fd, bool suspend_key) {
  if (!is_terminal(fd) || raw_mode_wanted) return false;
  if (saved_fd < 0) {
    if (::tcgetattr(fd, &saved_settings) != 0) return false;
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
    raw.c_cc[VSUSP] = suspend_key ? 26 : _POSIX_VDISABLE;
    raw_settings = raw;
    saved_fd = fd;
  }
  raw_mode_wanted = 1;
  // In the background nothing is set: the first key read stops the editor,
  // and the continue in the foreground sets raw mode.
  if (!in_foreground(fd)) return true;
  raw_mode_on = 1;
  if (!set_settings(raw_settings, TCSAFLUSH)) {
    raw_mode_on = 0;
    raw_mode_wanted = 0;
    return false;
  }
  return true;
}

void restore_terminal() {
  raw_mode_wanted = 0;
  put_back_saved_settings(TCSADRAIN);
}

// At once: a stop must not wait for a terminal that takes no output (the
// output written so far was processed as it was written).
void leave_raw_mode_for_stop() { put_back_saved_settings(TCSANOW); }

bool raw_mode_again() {
  if (!raw_mode_wanted || !in_foreground(saved_fd)) return false;
  // On before it is set, so that a signal meanwhile puts the saved
  // settings back.
  const sig_atomic_t was_on = raw_mode_on;
  raw_mode_on = 1;
  if (set_settings(raw_settings, TCSANOW)) return true;
  raw_mode_on = was_on;
  return false;
}

}  // namespace orvi
