#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"
#include "platform/terminal.h"

namespace orvi {

namespace {

// Set before the handler is installed, never changed after.
OutputToDelete output_to_delete;

sigset_t interrupt_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// Deletes the output only while its name is still the regular file this
// edit opened: a link, FIFO or device under that name stays.
void delete_output() {
  const OutputToDelete& out = output_to_delete;
  if (out.name == nullptr) return;
  struct stat st;
  if (::fstatat(out.directory, out.name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISREG(st.st_mode) || st.st_dev != out.device || st.st_ino != out.inode) return;
  ::unlinkat(out.directory, out.name, 0);
}

// Only async-signal-safe calls: tcsetattr, fstatat, unlinkat, _exit.
extern "C" void on_interrupt(int) {
  restore_terminal();
  delete_output();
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

void install_interrupt_handler(const OutputToDelete& output) {
  output_to_delete = output;
  struct sigaction sa = {};
  sa.sa_handler = on_interrupt;
  sa.sa_mask = interrupt_signals();
  sa.sa_flags = 0;
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace orvi
