#include "support/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "support/terminal.h"

namespace orvi_test {

namespace {

void decode_status(int raw, ProcessResult* r) {
  if (WIFEXITED(raw)) {
    r->status = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    r->status = -1;
    r->signal = WTERMSIG(raw);
    r->core_dumped = WCOREDUMP(raw);
  }
}

void drain(int fd, std::string* into, std::mutex* guard = nullptr) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      if (guard != nullptr) guard->lock();
      into->append(buf, static_cast<std::size_t>(n));
      if (guard != nullptr) guard->unlock();
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

void write_all(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the program stopped reading
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Everything a child needs, made before the fork. Between fork and exec
// the child calls only async-signal-safe functions: another thread of the
// test (a reader of some other program's output) may hold a lock of the
// allocator or of stdio at the fork, so the child must not allocate.
struct ChildPlan {
  ChildPlan(const std::vector<std::string>& args, const std::string& cwd);
  ChildPlan(const ChildPlan&) = delete;
  ChildPlan& operator=(const ChildPlan&) = delete;

  std::vector<std::string> args;
  std::string cwd;
  std::vector<char*> argv;
  std::vector<char*> envp;
  /// The descriptors above 2 that are open at the fork, every one of which
  /// the child closes.
  std::vector<int> inherited;
};

std::vector<int> open_descriptors_above_2() {
  std::vector<int> fds;
  DIR* d = ::opendir("/proc/self/fd");
  if (d == nullptr) throw std::runtime_error("opendir /proc/self/fd");
  while (const struct dirent* e = ::readdir(d)) {
    const int fd = std::atoi(e->d_name);
    if (fd > 2 && fd != ::dirfd(d)) fds.push_back(fd);
  }
  ::closedir(d);
  return fds;
}

ChildPlan::ChildPlan(const std::vector<std::string>& a, const std::string& dir)
    : args(a), cwd(dir), inherited(open_descriptors_above_2()) {
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
}

// In the child: the signals as a fresh program has them, and core dumps.
void reset_signals() {
  default_signal_handling();
  // Core dumps as far as the system allows: a program that lets one be
  // made is seen to.
  struct rlimit core;
  if (::getrlimit(RLIMIT_CORE, &core) == 0) {
    core.rlim_cur = core.rlim_max;
    ::setrlimit(RLIMIT_CORE, &core);
  }
}

// In the child, once 0, 1 and 2 are in place.
[[noreturn]] void exec_plan(const ChildPlan& plan) {
  for (const int fd : plan.inherited) ::close(fd);
  if (::chdir(plan.cwd.c_str()) != 0) ::_exit(126);
  ::execve(plan.argv[0], plan.argv.data(), plan.envp.data());
  ::_exit(127);
}

// In the child: a mount namespace of its own where `dir` is an empty tmpfs,
// of at most `size_option` ("size=65536") when that is given. An empty
// /dev so made has no /dev/null. False where that needs privileges the
// test runner lacks. Bare system calls only.
bool mount_private_tmpfs(const char* dir, const char* size_option) {
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("none", dir, "tmpfs", 0, size_option) == 0;
}

// In the child: gives up the superuser's rights, groups first. Each call
// is a bare system call.
bool drop_privileges() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

struct PipedChild {
  pid_t pid = -1;
  int input = -1;    // write end of its standard input
  int console = -1;  // read end of its standard error, -1 when gone
  int output = -1;   // read end of its standard output
};

// Starts the program with pipes on 0, 1 and 2, then closes in the child
// the descriptors that the options name. A file size limit is put on the
// child by the parent, while the child waits for it on a pipe: setrlimit
// is no async-signal-safe call.
PipedChild spawn_piped(const std::vector<std::string>& args, const std::string& cwd,
                       const PipeOptions& options) {
  int in[2], err[2], out[2], go[2] = {-1, -1};
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  const bool limited = options.file_size_limit >= 0;
  if (limited && ::pipe2(go, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (options.console_reader_gone) {
    ::close(err[0]);
    err[0] = -1;
  }
  bool closed[3] = {false, false, false};
  for (const int fd : options.closed_descriptors) {
    if (fd >= 0 && fd <= 2) closed[fd] = true;
  }
  const ChildPlan plan(args, cwd);
  const std::string small_disk =
      options.small_disk.empty() ? std::string() : cwd + "/" + options.small_disk;
  const std::string small_disk_size = "size=" + std::to_string(options.small_disk_bytes);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    reset_signals();
    if (limited) {
      ::close(go[1]);
      char byte;
      while (::read(go[0], &byte, 1) < 0 && errno == EINTR) {
      }
    }
    for (int s : options.ignored_signals) ::signal(s, SIG_IGN);
    if (options.without_dev_null && !mount_private_tmpfs("/dev", nullptr)) ::_exit(kNoPrivateDev);
    if (!small_disk.empty() && !mount_private_tmpfs(small_disk.c_str(), small_disk_size.c_str())) {
      ::_exit(kNoPrivateDev);
    }
    if (options.unprivileged && !drop_privileges()) ::_exit(kNoUnprivilegedUser);
    if (options.nonblocking_input) ::fcntl(in[0], F_SETFL, ::fcntl(in[0], F_GETFL) | O_NONBLOCK);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd = 0; fd <= 2; ++fd) {
      if (closed[fd]) ::close(fd);
    }
    exec_plan(plan);
  }
  if (limited) {
    ::close(go[0]);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.file_size_limit);
    const bool set = ::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
    if (!set) ::kill(pid, SIGKILL);
    ::close(go[1]);  // the child goes on
    if (!set) {
      ::waitpid(pid, nullptr, 0);
      throw std::runtime_error("prlimit");
    }
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  return PipedChild{pid, in[1], err[0], out[0]};
}

std::string link_target(const std::string& path) {
  char buf[4096];
  const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

void default_signal_handling() {
  for (int s = 1; s < NSIG; ++s) {
    if (s != SIGKILL && s != SIGSTOP) ::signal(s, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

std::string orvi_binary() {
#ifdef ORVI_BINARY
  return ORVI_BINARY;
#else
  return "orvi";
#endif
}

ProcessResult run_piped(const std::vector<std::string>& args, const std::string& input,
                        const std::string& cwd, const PipeOptions& options) {
  PipeSession session(args, cwd, options);
  session.send(input);
  return session.wait_exit();
}

PipeSession::PipeSession(const std::vector<std::string>& args, const std::string& cwd,
                         const PipeOptions& options) {
  // A program that stops reading its input must not kill the test.
  ::signal(SIGPIPE, SIG_IGN);
  const PipedChild child = spawn_piped(args, cwd, options);
  pid_ = child.pid;
  input_ = child.input;
  console_ = child.console;
  output_ = child.output;
  // Both outputs are read all the time, so that a program that writes much
  // before it reads cannot dead-lock with the test.
  if (console_ >= 0) {
    console_reader_ = std::thread([this] { drain(console_, &result_.console, &console_mutex_); });
  }
  output_reader_ = std::thread([this] { drain(output_, &result_.output); });
}

PipeSession::~PipeSession() {
  if (!exited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait_exit();
  }
}

void PipeSession::send(const std::string& keys) {
  if (input_ >= 0) write_all(input_, keys);
}

std::string PipeSession::console_so_far() const {
  const std::lock_guard<std::mutex> lock(console_mutex_);
  return result_.console;
}

void PipeSession::close_input() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

ProcessResult PipeSession::wait_exit(int timeout_ms) {
  if (exited_) return result_;
  close_input();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int raw = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) break;
    if (r < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &raw, 0);
      raw = -1;
      break;
    }
    ::poll(nullptr, 0, 5);
  }
  exited_ = true;
  if (console_reader_.joinable()) console_reader_.join();
  if (output_reader_.joinable()) output_reader_.join();
  if (console_ >= 0) ::close(console_);
  ::close(output_);
  if (raw == -1) {
    result_.status = -1;
  } else {
    decode_status(raw, &result_);
  }
  return result_;
}

std::string PipeSession::descriptor_target(int fd) const {
  return link_target("/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd));
}

std::vector<std::pair<int, std::string>> PipeSession::descriptors() const {
  std::vector<std::pair<int, std::string>> found;
  // Descriptor numbers are small here: the program opens only a few files.
  for (int fd = 0; fd < 64; ++fd) {
    const std::string target = descriptor_target(fd);
    if (!target.empty()) found.emplace_back(fd, target);
  }
  return found;
}

namespace {

// The state letter of a process (R, S, T, Z, ...), or "" once it is gone.
std::string process_state(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  // The name is in parentheses and holds no blank for the programs here.
  if (!(in >> pid_field >> name >> state)) return "";
  return state;
}

// True once the program has ended (also before it is waited for).
bool has_ended(pid_t pid) {
  const std::string state = process_state(pid);
  return state.empty() || state == "Z" || state == "X";
}

// In the child that leads the session on the terminal (0, 1 and 2): runs
// the program in a process group of its own, in the foreground, waits for
// it and ends with its status.
[[noreturn]] void run_as_job(const ChildPlan& plan, const std::vector<int>& ignored_signals) {
  const pid_t job = ::fork();
  if (job < 0) ::_exit(125);
  if (job == 0) {
    // Taking the foreground from the background is allowed with SIGTTOU
    // held.
    sigset_t hold;
    sigemptyset(&hold);
    sigaddset(&hold, SIGTTOU);
    if (::setpgid(0, 0) != 0) ::_exit(125);
    ::sigprocmask(SIG_BLOCK, &hold, nullptr);
    if (::tcsetpgrp(0, ::getpgrp()) != 0) ::_exit(125);
    ::sigprocmask(SIG_UNBLOCK, &hold, nullptr);
    for (const int s : ignored_signals) ::signal(s, SIG_IGN);
    exec_plan(plan);
  }
  for (int fd = 0; fd <= 2; ++fd) ::close(fd);
  int raw = 0;
  while (::waitpid(job, &raw, 0) < 0) {
    if (errno != EINTR) ::_exit(125);
  }
  ::_exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw));
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& args, const std::string& cwd,
                       const struct termios* settings)
    : PtySession(args, cwd, [settings] {
        PtyOptions options;
        options.settings = settings;
        return options;
      }()) {}

PtySession::PtySession(const std::vector<std::string>& args, const std::string& cwd,
                       const PtyOptions& options)
    : as_job_(options.as_job) {
  const struct termios* settings = options.settings;
  struct winsize ws = {};
  ws.ws_row = 24;
  ws.ws_col = 80;
  if (::openpty(&master_, &slave_, nullptr, settings, &ws) != 0) {
    throw std::runtime_error("openpty");
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  settings_before_start_ = terminal_settings();
  char terminal[256];
  if (::ttyname_r(slave_, terminal, sizeof terminal) != 0) throw std::runtime_error("ttyname_r");
  const ChildPlan plan(args, cwd);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    reset_signals();
    // A new session, whose leader opens the terminal and so makes it its
    // controlling terminal, with the program in its foreground process
    // group: Ctrl-C reaches it.
    if (::setsid() < 0) ::_exit(125);
    const int fd = ::open(terminal, O_RDWR);
    if (fd < 0) ::_exit(125);
    for (int std_fd = 0; std_fd <= 2; ++std_fd) ::dup2(fd, std_fd);
    if (fd > 2) ::close(fd);
    if (options.as_job) run_as_job(plan, options.ignored_signals);
    for (const int s : options.ignored_signals) ::signal(s, SIG_IGN);
    exec_plan(plan);
  }
}

pid_t PtySession::program_pid() const {
  if (!as_job_) return pid_;
  pid_t job = -1;
  wait_until(
      [&] {
        const std::vector<pid_t> children = children_of(pid_);
        if (!children.empty()) job = children.front();
        return job > 0 || has_ended(pid_);
      },
      10000);
  return job;
}

void PtySession::set_terminal_attributes(const struct termios& settings) {
  if (::tcsetattr(slave_, TCSANOW, &settings) != 0) throw std::runtime_error("tcsetattr");
}

std::vector<pid_t> children_of(pid_t pid) {
  const std::string id = std::to_string(pid);
  std::ifstream in("/proc/" + id + "/task/" + id + "/children");
  std::vector<pid_t> children;
  for (pid_t child; in >> child;) children.push_back(child);
  return children;
}

bool wait_until_stopped(pid_t pid, int timeout_ms) {
  return wait_until([&] { return process_state(pid) == "T"; }, timeout_ms);
}

PtySession::~PtySession() {
  if (!exited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int raw;
    ::waitpid(pid_, &raw, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

namespace {

// The bytes the program and the processes it started (a shell's jobs)
// have read so far, by any read call (-1 when that cannot be told, for
// example once it has ended).
long long bytes_read_by(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string field;
  long long value = 0;
  while (in >> field >> value) {
    if (field != "rchar:") continue;
    for (const pid_t child : children_of(pid)) value += std::max(bytes_read_by(child), 0LL);
    return value;
  }
  return -1;
}

// How many of `keys` the terminal queues for the program to read: in raw
// mode, all of them. -1 when that cannot be told: in line mode a part line
// is not counted as waiting, and a key the settings turn into a signal
// empties the queue.
long queued_count(int slave, const std::string& keys) {
  struct termios t = {};
  if (::tcgetattr(slave, &t) != 0 || (t.c_lflag & ICANON)) return -1;
  for (unsigned char c : keys) {
    const bool signal_key =
        (t.c_lflag & ISIG) && (c == t.c_cc[VINTR] || c == t.c_cc[VQUIT] || c == t.c_cc[VSUSP]);
    if (signal_key) return -1;
  }
  return static_cast<long>(keys.size());
}

}  // namespace

void PtySession::send(const std::string& keys) {
  const long queued = queued_count(slave_, keys);
  const long long read_before = bytes_read_by(pid_);
  const char* p = keys.data();
  std::size_t left = keys.size();
  while (left > 0) {
    const ssize_t n = ::write(master_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("write to pty");
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The system moves the keys to the program's side of the terminal in the
  // background, a moment later; on a loaded machine that moment can outlast
  // a whole typeout. Wait until they are there to read, or have been read,
  // as a user's keys are once typed, so that no later step overtakes them.
  if (queued <= 0 || read_before < 0) return;
  wait_until(
      [&] {
        int waiting = 0;
        const long long read_now = bytes_read_by(pid_);
        // A reader that has ended took its share with it.
        if (read_now < read_before || has_ended(pid_) || ::ioctl(slave_, FIONREAD, &waiting) != 0) {
          return true;
        }
        return waiting + (read_now - read_before) >= queued;
      },
      10000);
}

void PtySession::send_signal(int signal) { ::kill(program_pid(), signal); }

void PtySession::hang_up() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void PtySession::read_available(int timeout_ms, std::size_t max_read) {
  if (master_ < 0) {
    ::poll(nullptr, 0, timeout_ms);
    return;
  }
  struct pollfd p = {master_, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return;
  char buf[65536];
  const ssize_t n = ::read(master_, buf, std::min(sizeof buf, max_read));
  if (n > 0) screen_.append(buf, static_cast<std::size_t>(n));
}

bool PtySession::wait_for(const std::string& text, int timeout_ms, std::size_t max_read) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const std::size_t at = screen_.find(text, consumed_);
    if (at != std::string::npos) {
      consumed_ = at + text.size();
      return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    read_available(50, max_read);
  }
}

ProcessResult PtySession::wait_exit(int timeout_ms) {
  if (exited_) return result_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int raw = 0;
    const pid_t r = ::waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
      decode_status(raw, &result_);
      exited_ = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) return ProcessResult{};
    read_available(20);
  }
  // Whatever it wrote last. The slave stays open here, so there is no end
  // to wait for: read while something comes. Tests that need the last text
  // wait for it with wait_for() before they wait for the exit.
  for (;;) {
    const std::size_t before = screen_.size();
    read_available(20);
    if (screen_.size() == before) break;
  }
  result_.console = screen_;
  return result_;
}

bool PtySession::wait_until_awaiting_key(int timeout_ms) const {
  return orvi_test::wait_until_awaiting_key(program_pid(), timeout_ms);
}

bool wait_until_awaiting_key(pid_t pid, int timeout_ms) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  return wait_until(
      [&] {
        std::ifstream in(path);
        long number = -1;
        std::string first, second;
        in >> number >> first >> second;
        if (number == SYS_read) return first == "0x0";
      // The terminal and the pipe that tells of a continue after a stop.
#ifdef SYS_poll
        if (number == SYS_poll) return second == "0x2";
#endif
        return number == SYS_ppoll && second == "0x2";
      },
      timeout_ms);
}

bool PtySession::wait_until_blocked_in(long number, int fd, int timeout_ms) const {
  return wait_until_blocked(program_pid(), number, fd, timeout_ms);
}

bool wait_until_blocked(pid_t pid, long number, int fd, int timeout_ms) {
  // A task blocked in a system call shows its number and arguments there,
  // the descriptor first.
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  char prefix[64];
  if (fd >= 0) {
    std::snprintf(prefix, sizeof prefix, "%ld 0x%x ", number, static_cast<unsigned>(fd));
  } else {
    std::snprintf(prefix, sizeof prefix, "%ld ", number);
  }
  const std::string blocked = prefix;
  return wait_until(
      [&] {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        return line.compare(0, blocked.size(), blocked) == 0;
      },
      timeout_ms);
}

struct termios PtySession::terminal_attributes() const {
  struct termios t = {};
  if (::tcgetattr(slave_, &t) != 0) throw std::runtime_error("tcgetattr");
  return t;
}

std::string PtySession::terminal_settings() const { return settings_text(terminal_attributes()); }

bool wait_until(const std::function<bool()>& condition, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::poll(nullptr, 0, 1);
  }
  return true;
}

}  // namespace orvi_test
