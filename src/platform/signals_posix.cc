#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/signals.h"
#include "platform/terminal.h"

namespace orvi {

namespace {

// What the handlers act on. It holds copies, never a pointer into another
// object, and lives until the program exits: a signal may come at any
// moment, also while main's objects are being destroyed.
struct SignalCleanUp {
  // The output to delete: set once, with the signals held, before the
  // handler is installed.
  bool has_output = false;
  int directory = -1;
  char output_name[NAME_MAX + 1] = {};
  dev_t device = 0;
  ino_t inode = 0;
  // The script to set back, and where to: updated as keys are taken.
  std::atomic<int> script_fd{-1};
  std::atomic<long long> script_offset{-1};
};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
static_assert(std::atomic<long long>::is_always_lock_free, "read in a signal handler");

SignalCleanUp clean_up;

// The signals of a fault: the program cannot go on, and what it holds may
// be wrong, so nothing is deleted.
constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT};

// The signals other than a fault's whose default action ends the program,
// and that a program may handle. SIGKILL cannot be handled; SIGPIPE and
// SIGXFSZ are ignored. The real-time signals are added at run time, as the
// C library keeps the first few for itself.
constexpr int ENDING_SIGNALS[] = {
    SIGHUP,    SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPROF, SIGXCPU, SIGVTALRM,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// The signals that abandon the edit: what is held, and what gets the
// handler. Built once, on first use.
const sigset_t& interrupt_signals() {
  static const sigset_t set = [] {
    sigset_t s;
    sigemptyset(&s);
    for (int signal : ENDING_SIGNALS) sigaddset(&s, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&s, signal);
    return s;
  }();
  return set;
}

bool ignored_at_start(int signal) {
  struct sigaction old = {};
  return ::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

// Sets the handler of `signal`, unless the signal was ignored when the
// program started (only this file changes dispositions, and each signal
// once, so the disposition found is the one the program started with).
void handle(int signal, void (*handler)(int), const sigset_t& mask, int flags) {
  if (ignored_at_start(signal)) return;
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sa.sa_mask = mask;
  sa.sa_flags = flags;
  ::sigaction(signal, &sa, nullptr);
}

// Deletes the output only while its name is still the regular file this
// edit opened: a link, FIFO or device under that name stays.
void delete_output() {
  const SignalCleanUp& out = clean_up;
  if (!out.has_output) return;
  struct stat st;
  if (::fstatat(out.directory, out.output_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISREG(st.st_mode) || st.st_dev != out.device || st.st_ino != out.inode) return;
  ::unlinkat(out.directory, out.output_name, 0);
}

// A script read in blocks goes on right after the last key taken.
void give_back_script() {
  const long long offset = clean_up.script_offset.load(std::memory_order_relaxed);
  const int fd = clean_up.script_fd.load(std::memory_order_relaxed);
  if (fd >= 0 && offset >= 0) ::lseek(fd, static_cast<off_t>(offset), SEEK_SET);
}

// Only async-signal-safe calls: tcsetattr, fstatat, unlinkat, lseek, _exit.
extern "C" void on_interrupt(int) {
  restore_terminal();
  delete_output();
  give_back_script();
  ::_exit(0);
}

// The handler was reset to the default action on entry and the signal is
// not held (SA_RESETHAND, SA_NODEFER): raising it again ends the program
// as the fault would have. A fault of the machine that returned here would
// also fault again, with the default action.
extern "C" void on_fault(int signal) {
  restore_terminal();
  ::raise(signal);
}

}  // namespace

bool open_missing_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower descriptors are open, so the lowest free one is fd itself.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened < 0) return false;
    if (opened != fd) {
      const int placed = ::dup2(opened, fd);
      ::close(opened);
      if (placed != fd) return false;
    }
  }
  return true;
}

void ignore_write_signals() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

void install_fault_handlers() {
  sigset_t none;
  sigemptyset(&none);
  for (int s : FAULT_SIGNALS) handle(s, on_fault, none, SA_RESETHAND | SA_NODEFER);
}

void hold_interrupt_signals() { ::sigprocmask(SIG_BLOCK, &interrupt_signals(), nullptr); }

void release_interrupt_signals() { ::sigprocmask(SIG_UNBLOCK, &interrupt_signals(), nullptr); }

void install_interrupt_handler(const OutputToDelete& output) {
  // No entry of a directory has a longer name: such an output was never
  // made.
  clean_up.has_output = output.name.size() <= NAME_MAX && !output.name.empty();
  if (clean_up.has_output) {
    std::memcpy(clean_up.output_name, output.name.c_str(), output.name.size() + 1);
  }
  clean_up.directory = output.directory;
  clean_up.device = output.device;
  clean_up.inode = output.inode;
  const sigset_t& all = interrupt_signals();
  for (int s = 1; s <= SIGRTMAX; ++s) {
    if (sigismember(&all, s) == 1) handle(s, on_interrupt, all, 0);
  }
}

void note_script_position(int fd, long long offset) {
  // The offset first: a handler never sets the script to an offset that
  // was not meant for it.
  clean_up.script_offset.store(offset, std::memory_order_relaxed);
  clean_up.script_fd.store(fd, std::memory_order_relaxed);
}

}  // namespace orvi
