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
  /// The progress line is on the screen from now on, or is no longer: a
  /// signal that ends the program erases a line still shown.
  virtual void progress_line_shown(bool /*shown*/) {}
};

/// The console on descriptor fd, and the system's monotonic clock. Whether
/// fd is a terminal is asked once: a console that is none has no width, and
/// is not asked again at every page.
class PosixConsoleTerminal : public ConsoleTerminal {
 public:
  explicit PosixConsoleTerminal(int fd);
  long long now_ms() override;
  int foreground_columns() override;
  void progress_line_shown(bool shown) override;

 private:
  int fd_;
  bool is_terminal_;
};

/// A console that is no terminal, as a transcript taken through a pipe:
/// its clock stands still and it has no width.
ConsoleTerminal& no_console_terminal();

}  // namespace orvi
