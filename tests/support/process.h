#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace orvi_test {

/// The path of the orvi binary under test.
std::string orvi_binary();

/// What a finished run of a program left.
struct ProcessResult {
  int status = -1;      ///< exit status, or -1 when killed
  int signal = 0;       ///< the signal that killed it, or 0
  std::string console;  ///< everything written to its standard error
  std::string output;   ///< everything written to its standard output
};

/// Runs the program with the given standard input (a pipe that is closed
/// after `input`), in `cwd`, and waits for it.
ProcessResult run_piped(const std::vector<std::string>& args, const std::string& input,
                        const std::string& cwd);

/// A program running under a pseudo-terminal, as a user at a terminal runs
/// it. What it writes is collected; keys are sent as typed.
class PtySession {
 public:
  PtySession(const std::vector<std::string>& args, const std::string& cwd);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void send(const std::string& keys);
  /// Reads until the screen text collected so far contains `text` (after
  /// what earlier waits consumed is kept); false after `timeout_ms`.
  bool wait_for(const std::string& text, int timeout_ms = 10000);
  /// Everything read from the terminal so far.
  const std::string& screen() const { return screen_; }
  /// Waits for the program to end and returns its status (-1 on timeout).
  ProcessResult wait_exit(int timeout_ms = 20000);
  pid_t pid() const { return pid_; }
  /// The terminal's settings as `stty -g` prints them, read on the master.
  std::string terminal_settings() const;
  int master_fd() const { return master_; }

 private:
  void read_available(int timeout_ms);
  pid_t pid_ = -1;
  int master_ = -1;
  std::string screen_;
  bool exited_ = false;
  ProcessResult result_;
};

}  // namespace orvi_test
