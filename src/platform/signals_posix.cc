#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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
  // Keys come from a terminal: SIGTERM is then a hang-up, and SIGINT the
  // interrupt key. Set with the handler.
  bool at_terminal = false;
  // The signals that were ignored at the start, and stay so.
  sigset_t ignored;
  // A hang-up that came: its signal.
  std::atomic<int> hang_up{0};
  // The work is being kept: a signal now ends the program, deleting
  // nothing.
  std::atomic<bool> keeping_work{false};
  // The terminal that shows the progress line now, or -1.
  std::atomic<int> progress_fd{-1};
};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");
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

// Sets the handler of `signal`, unless the signal was ignored when the
// program started (each signal's disposition is changed once, so the one
// found is the one the program started with).
void handle(int signal, void (*handler)(int), const sigset_t& mask, int flags) {
  if (signal_ignored(signal)) {
    sigaddset(&clean_up.ignored, signal);
    return;
  }
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sa.sa_mask = mask;
  sa.sa_flags = flags;
  ::sigaction(signal, &sa, nullptr);
}

// A hang-up is SIGHUP, and SIGTERM when the keys come from a terminal
// (a system sends it just before SIGHUP when it ends a session).
bool is_hang_up(int signal) {
  return signal == SIGHUP || (signal == SIGTERM && clean_up.at_terminal);
}

// Nothing of an edit may go into a core file: its text is the user's.
void no_core_dump() {
  struct rlimit none = {0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

// Ends the program by `signal`, as if it had not been handled. A signal
// whose default action would dump core dumps none. Only async-signal-safe
// calls, and the two that only set a limit of this process (setrlimit,
// prctl).
[[noreturn]] void die_by(int signal) {
  no_core_dump();
  raise_by_default_action(signal);
  // Not reached: the signal's default action ends the program.
  ::_exit(128 + signal);
}

// Deletes the output only while its name is still the regular file this
// edit opened: a link, FIFO or device under that name stays.
void delete_output() {
  const SignalCleanUp& out = clean_up;
  if (!out.has_output || out.keeping_work.load(std::memory_order_relaxed)) return;
  struct stat st;
  if (::fstatat(out.directory, out.output_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISREG(st.st_mode) || st.st_dev != out.device || st.st_ino != out.inode) return;
  ::unlinkat(out.directory, out.output_name, 0);
}

// A progress line still shown is erased before the program ends, so that
// nothing that follows lands on its line. Not in the background: the line
// is no longer where the terminal's cursor is.
void erase_progress_line() {
  const int fd = clean_up.progress_fd.exchange(-1, std::memory_order_relaxed);
  if (fd < 0 || !in_foreground(fd)) return;
  static const char ERASE[] = "\r      \r";
  if (::write(fd, ERASE, sizeof ERASE - 1) < 0) {
    // The terminal is gone: no line shows.
  }
}

// A script read in blocks goes on right after the last key taken.
void give_back_script() {
  const long long offset = clean_up.script_offset.load(std::memory_order_relaxed);
  const int fd = clean_up.script_fd.load(std::memory_order_relaxed);
  if (fd >= 0 && offset >= 0) ::lseek(fd, static_cast<off_t>(offset), SEEK_SET);
}

// What every end by a signal puts back first: a progress line still shown
// is erased, the terminal restored and a script's keys given back.
void put_back_terminal_and_script() {
  erase_progress_line();
  restore_terminal();
  give_back_script();
}

// A hang-up is only noted: the work is kept outside the handler, and the
// wait it interrupts (for a key, or for the console) ends. Any other
// signal abandons the edit (while the work is being kept, it stops that
// and deletes nothing) and ends the program by the signal; the interrupt
// key at a terminal ends it with status 0. Only async-signal-safe calls:
// write, tcgetpgrp, getpgrp, tcsetattr, fstatat, unlinkat, lseek,
// sigaction, sigprocmask, raise, _exit.
extern "C" void on_interrupt(int signal) {
  const bool keeping = clean_up.keeping_work.load(std::memory_order_relaxed);
  if (is_hang_up(signal) && !keeping) {
    int none = 0;
    clean_up.hang_up.compare_exchange_strong(none, signal);
    return;
  }
  put_back_terminal_and_script();
  delete_output();
  if (signal == SIGINT && clean_up.at_terminal && !keeping) ::_exit(0);
  die_by(signal);
}

// A fault: a progress line shown is erased, the terminal restored and the
// script's keys given back, and the program ends by the signal. It runs on
// a stack of its own, so that a stack overflow gets here too. The handler
// was reset to the default action on entry (SA_RESETHAND).
extern "C" void on_fault(int signal) {
  put_back_terminal_and_script();
  die_by(signal);
}

// The stack the fault handlers run on.
alignas(16) char fault_stack[64 * 1024];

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

bool signal_ignored(int signal) {
  struct sigaction old = {};
  return ::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

void raise_by_default_action(int signal) {
  struct sigaction by_default = {};
  struct sigaction handler = {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  ::sigaction(signal, &by_default, &handler);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigset_t before;
  ::raise(signal);
  ::sigprocmask(SIG_UNBLOCK, &only, &before);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(signal, &handler, nullptr);
}

void ignore_write_signals() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

void install_fault_handlers() {
  stack_t stack = {};
  stack.ss_sp = fault_stack;
  stack.ss_size = sizeof fault_stack;
  ::sigaltstack(&stack, nullptr);
  sigset_t none;
  sigemptyset(&none);
  for (int s : FAULT_SIGNALS) handle(s, on_fault, none, SA_RESETHAND | SA_ONSTACK);
}

void hold_interrupt_signals() { ::sigprocmask(SIG_BLOCK, &interrupt_signals(), nullptr); }

void release_interrupt_signals() { ::sigprocmask(SIG_UNBLOCK, &interrupt_signals(), nullptr); }

void install_interrupt_handler(const OutputToDelete& output, bool keys_from_terminal) {
  // No entry of a directory has a longer name: such an output was never
  // made.
  clean_up.has_output = output.name.size() <= NAME_MAX && !output.name.empty();
  if (clean_up.has_output) {
    std::memcpy(clean_up.output_name, output.name.c_str(), output.name.size() + 1);
  }
  clean_up.directory = output.directory;
  clean_up.device = output.device;
  clean_up.inode = output.inode;
  clean_up.at_terminal = keys_from_terminal;
  const sigset_t& all = interrupt_signals();
  for (int s = 1; s <= SIGRTMAX; ++s) {
    if (sigismember(&all, s) == 1) handle(s, on_interrupt, all, 0);
  }
}

int pending_hang_up() { return clean_up.hang_up.load(std::memory_order_relaxed); }

void note_keyboard_hang_up() {
  int none = 0;
  clean_up.hang_up.compare_exchange_strong(none, SIGHUP);
}

void hold_hang_up() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  if (clean_up.at_terminal) sigaddset(&set, SIGTERM);
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

void begin_keeping_work() {
  hold_hang_up();
  clean_up.keeping_work.store(true, std::memory_order_relaxed);
}

void end_by_hang_up() {
  put_back_terminal_and_script();
  const int signal = pending_hang_up() != 0 ? pending_hang_up() : SIGHUP;
  if (sigismember(&clean_up.ignored, signal) == 1) ::_exit(1);
  hold_interrupt_signals();
  die_by(signal);
}

void note_progress_line(int fd) { clean_up.progress_fd.store(fd, std::memory_order_relaxed); }

void note_script_position(int fd, long long offset) {
  // The offset first: a handler never sets the script to an offset that
  // was not meant for it.
  clean_up.script_offset.store(offset, std::memory_order_relaxed);
  clean_up.script_fd.store(fd, std::memory_order_relaxed);
}

}  // namespace orvi
