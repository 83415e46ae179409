#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/job_control.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace orvi {

namespace {

// A handler that has set raw mode again in the foreground writes a byte
// here; the key reader, outside the handler, takes it and shows the
// string again. Both ends are non-blocking: a full pipe already tells.
int resumed_pipe[2] = {-1, -1};
// Set by a handler once its byte is in the pipe, cleared by the reader just
// before it empties the pipe: while it is clear the pipe is empty, and the
// reader need not read it at every key.
volatile sig_atomic_t resumed_told = 0;
bool started = false;
bool suspend_key = false;

// Orphaned, for a job: the parent is not a shell of the same session that
// runs the editor in a process group of its own.
bool group_orphaned() {
  const pid_t parent = ::getppid();
  return ::getsid(parent) != ::getsid(0) || ::getpgid(parent) == ::getpgrp();
}

void tell_resumed() {
  const char byte = 1;
  if (resumed_pipe[1] >= 0 && ::write(resumed_pipe[1], &byte, 1) < 0) {
    // The pipe is full: the reader is told already.
  }
  resumed_told = 1;
}

// True when a handler has told of a continue since the last call.
bool take_resumed() {
  if (resumed_pipe[0] < 0 || !resumed_told) return false;
  resumed_told = 0;
  bool told = false;
  char bytes[64];
  for (;;) {
    const ssize_t n = ::read(resumed_pipe[0], bytes, sizeof bytes);
    if (n > 0) {
      told = true;
    } else if (n == 0 || errno != EINTR) {
      return told;
    }
  }
}

void go_on() {
  if (raw_mode_again()) tell_resumed();
}

// Only async-signal-safe calls: tcgetpgrp, getpgrp, tcsetattr, sigaction,
// raise, sigprocmask, write.
extern "C" void on_stop(int signal) {
  const int saved_errno = errno;
  leave_raw_mode_for_stop();
  // Stops as the default action does, so that the shell sees why; goes on
  // once the editor is continued, or at once where the system discards
  // the stop (an orphaned process group).
  raise_by_default_action(signal);
  go_on();
  errno = saved_errno;
}

// After a stop the editor did not see (SIGSTOP), or after its own.
extern "C" void on_continue(int) {
  const int saved_errno = errno;
  go_on();
  errno = saved_errno;
}

// Every other signal waits while a handler changes the terminal, but
// SIGTTOU: a change tried from the background then stops the editor
// instead of being made.
void handle(int signal, void (*handler)(int), int flags) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sigfillset(&sa.sa_mask);
  sigdelset(&sa.sa_mask, SIGTTOU);
  sa.sa_flags = flags;
  ::sigaction(signal, &sa, nullptr);
}

// One byte read from the terminal: the byte, -1 at its end, or -2 when the
// read is to be tried again.
int read_byte(int fd) {
  unsigned char c;
  const ssize_t n = ::read(fd, &c, 1);
  if (n == 1) return c;
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return -2;
  return -1;
}

}  // namespace

void start_job_control(int fd) {
  if (started) return;
  started = true;
  if (::pipe2(resumed_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    resumed_pipe[0] = -1;
    resumed_pipe[1] = -1;
  }
  const bool stop_key_ignored = signal_ignored(SIGTSTP);
  suspend_key = is_terminal(fd) && !stop_key_ignored && !group_orphaned();
  if (!stop_key_ignored) handle(SIGTSTP, on_stop, SA_RESTART);
  // A key read in the background stops the editor; once it goes on, the
  // read ends (EINTR) and the reader looks whether to show the string.
  if (!signal_ignored(SIGTTIN)) handle(SIGTTIN, on_stop, 0);
  if (!signal_ignored(SIGTTOU)) handle(SIGTTOU, on_stop, SA_RESTART);
  handle(SIGCONT, on_continue, SA_RESTART);
}

bool suspend_key_on() { return suspend_key; }

int read_terminal_key(int fd) {
  take_resumed();  // a stop during a command shows nothing
  for (;;) {
    // The signal of a hang-up ends the wait (its handler does not restart
    // calls).
    if (pending_hang_up() != 0) return -1;
    if (!in_foreground(fd)) {
      // The read stops the editor (SIGTTIN) until it is in the foreground,
      // or fails where the system refuses it.
      const int key = read_byte(fd);
      if (key != -2) return key;
      const bool interrupted = errno == EINTR;
      if (take_resumed()) return RESUMED_AFTER_STOP;
      if (interrupted) continue;
    }
    struct pollfd ready[2] = {{fd, POLLIN, 0}, {resumed_pipe[0], POLLIN, 0}};
    const int r = ::poll(ready, resumed_pipe[0] >= 0 ? 2 : 1, -1);
    const bool failed = r < 0 && errno != EINTR;
    if (take_resumed()) return RESUMED_AFTER_STOP;
    if (failed) return -1;
    if (r <= 0 || ready[0].revents == 0) continue;
    const int key = read_byte(fd);
    if (key != -2) return key;
  }
}

}  // namespace orvi
