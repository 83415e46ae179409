#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvi_test {

/// The path of the orvi binary under test.
std::string orvi_binary();

/// In a child process, after the fork: every signal's action the default
/// and none blocked, so that the test runner's handling does not leak into
/// the program (an ignored SIGPIPE, say, would survive an exec). Bare
/// system calls only.
void default_signal_handling();

/// What a finished run of a program left.
struct ProcessResult {
  int status = -1;           ///< exit status, or -1 when killed
  int signal = 0;            ///< the signal that killed it, or 0
  bool core_dumped = false;  ///< killed with a core dump
  std::string console;       ///< everything written to its standard error
  std::string output;        ///< everything written to its standard output
};

/// How a piped program is started. Every child starts with the default
/// handling of every signal and none blocked, whatever the test runner has,
/// and may dump core as far as the hard limit allows.
struct PipeOptions {
  /// Standard descriptors (0, 1, 2) that are closed when the program starts.
  std::vector<int> closed_descriptors;
  /// Standard error is a pipe whose reading end is already closed.
  bool console_reader_gone = false;
  /// When >= 0, the program runs under this RLIMIT_FSIZE, and SIGXFSZ as
  /// the system leaves it: a program that ignores it sees a write beyond the
  /// limit fail with EFBIG, as on a disk that has filled up.
  long file_size_limit = -1;
  /// Signals that are ignored when the program starts, as nohup ignores
  /// SIGHUP and a shell SIGINT for a background job.
  std::vector<int> ignored_signals;
  /// Standard input is set non-blocking (O_NONBLOCK) before the start.
  bool nonblocking_input = false;
  /// The program runs where /dev/null cannot be opened: in a mount
  /// namespace of its own with an empty /dev. Where that cannot be made
  /// (it needs privileges), the child exits with status kNoPrivateDev.
  bool without_dev_null = false;
  /// When the test runs as the superuser, the program runs as a user and a
  /// group with no rights of their own (kNobody), so that the modes of
  /// files hold for it as for any user. Where the user cannot be changed
  /// the child exits with status kNoUnprivilegedUser.
  bool unprivileged = false;
  /// When not empty, a directory (relative to the working directory) that
  /// the program sees as a file system of only `small_disk_bytes`: a tmpfs
  /// mounted there in a mount namespace of its own, gone when the program
  /// ends. Where that cannot be made the child exits with kNoPrivateDev.
  std::string small_disk;
  long small_disk_bytes = 65536;
};

/// The user and group that an unprivileged program runs as.
constexpr unsigned kNobody = 65534;

/// The exit status of a child that could not be given the set-up that
/// PipeOptions asks for.
constexpr int kNoPrivateDev = 124;
constexpr int kNoUnprivilegedUser = 125;

/// Runs the program with the given standard input (a pipe that is closed
/// after `input`), in `cwd`, and waits for it.
ProcessResult run_piped(const std::vector<std::string>& args, const std::string& input,
                        const std::string& cwd, const PipeOptions& options = {});

/// A piped program that keeps running while the test looks at it: its
/// standard input stays open until close_input().
class PipeSession {
 public:
  PipeSession(const std::vector<std::string>& args, const std::string& cwd,
              const PipeOptions& options = {});
  ~PipeSession();
  PipeSession(const PipeSession&) = delete;
  PipeSession& operator=(const PipeSession&) = delete;

  void send(const std::string& keys);
  void close_input();
  /// What the program has written to its standard error so far.
  std::string console_so_far() const;
  /// Closes the input if it is open and waits for the end (status -1 when
  /// it does not end within `timeout_ms`).
  ProcessResult wait_exit(int timeout_ms = 60000);
  pid_t pid() const { return pid_; }
  /// What the program's descriptor `fd` refers to (readlink of its entry
  /// under /proc), or "" when it has no such descriptor.
  std::string descriptor_target(int fd) const;
  /// What every open descriptor of the program refers to.
  std::vector<std::pair<int, std::string>> descriptors() const;

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int console_ = -1;
  int output_ = -1;
  bool exited_ = false;
  ProcessResult result_;
  mutable std::mutex console_mutex_;  ///< guards result_.console while it grows
  std::thread console_reader_;
  std::thread output_reader_;
};

/// How a program under a pseudo-terminal is started.
struct PtyOptions {
  /// When given, put on the terminal before the program starts.
  const struct termios* settings = nullptr;
  /// The program runs as a job of a job-control parent that does nothing
  /// else: the session's leader runs it in a process group of its own, in
  /// the terminal's foreground, waits for its end and ends with its status
  /// (128 and the signal's number for a program killed). Unlike a shell
  /// it never changes the terminal, nor takes its foreground back when the
  /// program stops. Otherwise the program leads the session itself, and its
  /// process group is orphaned.
  bool as_job = false;
  /// Signals that are ignored when the program starts.
  std::vector<int> ignored_signals;
};

/// A program running under a pseudo-terminal, as a user at a terminal runs
/// it. What it writes is collected; keys are sent as typed.
class PtySession {
 public:
  /// `settings`, when given, are put on the terminal before the program
  /// starts.
  PtySession(const std::vector<std::string>& args, const std::string& cwd,
             const struct termios* settings = nullptr);
  PtySession(const std::vector<std::string>& args, const std::string& cwd,
             const PtyOptions& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void send(const std::string& keys);
  /// Reads until `text` shows in what the terminal showed after the end of
  /// the previous successful wait; false after `timeout_ms`. A successful
  /// wait consumes everything up to the end of `text`. Each read takes at
  /// most `max_read` bytes: a small one leaves a long typeout blocked on the
  /// terminal, so that keys sent next arrive while it is still going.
  bool wait_for(const std::string& text, int timeout_ms = 30000, std::size_t max_read = 65536);
  /// Waits until the program is blocked reading a key from the terminal,
  /// as the system shows it; false after `timeout_ms`. The echo of a new
  /// line or a tab comes before the editor looks for a key typed ahead (and
  /// drops it), so a test that types on after such an echo waits for this.
  bool wait_until_awaiting_key(int timeout_ms = 30000) const;
  /// Waits until the program is blocked in the system call `number` (such
  /// as SYS_write) on descriptor `fd`; false after `timeout_ms`.
  bool wait_until_blocked_in(long number, int fd, int timeout_ms = 30000) const;
  /// The position in screen() up to which waits have consumed.
  std::size_t consumed() const { return consumed_; }
  /// What the terminal showed after the end of the previous successful wait.
  std::string unconsumed() const { return screen_.substr(consumed_); }
  /// Everything read from the terminal so far.
  const std::string& screen() const { return screen_; }
  /// Waits for the program to end and returns its status (-1 on timeout);
  /// `console` is everything the terminal showed.
  ProcessResult wait_exit(int timeout_ms = 60000);
  pid_t pid() const { return pid_; }
  /// The program itself: pid(), or the job that the job-control parent
  /// runs (PtyOptions::as_job).
  pid_t program_pid() const;
  /// Closes the terminal's master side, as closing a terminal window does:
  /// the program's terminal hangs up. Nothing more is read or sent.
  void hang_up();
  /// Sends a signal to the program (program_pid()).
  void send_signal(int signal);
  /// Puts `settings` on the terminal, as a shell puts its own back when a
  /// job stops.
  void set_terminal_attributes(const struct termios& settings);
  /// The terminal's settings in a comparable form.
  std::string terminal_settings() const;
  /// The settings that the terminal had before the program started.
  const std::string& settings_before_start() const { return settings_before_start_; }
  /// The terminal's settings now.
  struct termios terminal_attributes() const;

 private:
  void read_available(int timeout_ms, std::size_t max_read = 65536);
  pid_t pid_ = -1;
  bool as_job_ = false;
  int master_ = -1;
  int slave_ = -1;  // kept open, so the settings outlive the program
  std::string screen_;
  std::size_t consumed_ = 0;
  std::string settings_before_start_;
  bool exited_ = false;
  ProcessResult result_;
};

/// The processes that `pid` started and that still run, oldest first.
std::vector<pid_t> children_of(pid_t pid);

/// Waits until the program `pid` is stopped (by a signal); false after
/// `timeout_ms`.
bool wait_until_stopped(pid_t pid, int timeout_ms = 30000);

/// Waits until the program `pid` is blocked waiting for a key from its
/// terminal (standard input), as PtySession::wait_until_awaiting_key.
bool wait_until_awaiting_key(pid_t pid, int timeout_ms = 30000);

/// Waits until the program `pid` is blocked in the system call `number`
/// (such as SYS_read) on descriptor `fd`, or on any descriptor when `fd` is
/// -1; false after `timeout_ms`.
bool wait_until_blocked(pid_t pid, long number, int fd, int timeout_ms = 30000);

/// Checks `condition` again and again, with short pauses, until it holds;
/// false when it does not hold within `timeout_ms`. For waiting on a sign
/// that the program gives outside its console, such as a file it writes.
bool wait_until(const std::function<bool()>& condition, int timeout_ms = 60000);

}  // namespace orvi_test
