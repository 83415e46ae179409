#pragma once

namespace orvi {

/// What the console asks the system about where it shows, and the clock
/// that times its progress line. The real console is the error stream
/// (PosixConsoleTerminal); a test gives its own clock and width.
class ConsoleTerminal {
 public:
  virtual ~ConsoleTerminal() = default;
  /// Milliseconds on a clock that never goes back.
  virtual long long now_ms() = 0;
  /// The width of the console's terminal in columns while the editor is in
  /// its foreground (a terminal that is not the controlling one counts as
  /// the foreground); 0 when the console is no terminal, the editor is in
  /// the background, or the width is not known.
  virtual int foreground_columns() = 0;
};

/// The console on descriptor fd, and the system's monotonic clock.
class PosixConsoleTerminal : public ConsoleTerminal {
 public:
  explicit PosixConsoleTerminal(int fd) : fd_(fd) {}
  long long now_ms() override;
  int foreground_columns() override;

 private:
  int fd_;
};

/// A console that is no terminal, as a transcript taken through a pipe:
/// its clock stands still and it has no width.
ConsoleTerminal& no_console_terminal();

}  // namespace orvi
