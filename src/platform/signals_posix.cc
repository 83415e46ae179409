#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"
#include "platform/terminal.h"

namespace orvi {

namespace {

const char* volatile output_to_delete = nullptr;

sigset_t interrupt_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// Only async-signal-safe calls: tcsetattr, unlink, _exit.
extern "C" void on_interrupt(int) {
  restore_terminal();
  if (const char* path = output_to_delete) ::unlink(path);
  ::_exit(0);
}

}  // namespace

void open_missing_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void ignore_broken_pipes() { ::signal(SIGPIPE, SIG_IGN); }

void hold_interrupt_signals() {
  const sigset_t set = interrupt_signals();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

void release_interrupt_signals() {
  const sigset_t set = interrupt_signals();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void install_interrupt_handler(const char* output_path) {
  output_to_delete = output_path;
  struct sigaction sa = {};
  sa.sa_handler = on_interrupt;
  sa.sa_mask = interrupt_signals();
  sa.sa_flags = 0;
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace orvi
