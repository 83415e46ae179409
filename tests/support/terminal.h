#pragma once

#include <termios.h>

#include <string>

namespace orvi_test {

/// A pseudo-terminal, both sides open for as long as it lives, with the
/// settings a shell leaves at its prompt: lines edited and echoed, Enter
/// read as a new line, the control keys that stop and quit.
class CookedTerminal {
 public:
  CookedTerminal();
  ~CookedTerminal();
  CookedTerminal(const CookedTerminal&) = delete;
  CookedTerminal& operator=(const CookedTerminal&) = delete;

  /// The settings now.
  struct termios settings() const;
  /// Puts the shell's settings back.
  void reset() const;

  int master = -1;
  int slave = -1;
};

/// The one pseudo-terminal of a test process that is put into raw mode,
/// with the shell's settings put back on each call: the editor takes the
/// settings of its terminal once for the whole process.
const CookedTerminal& raw_mode_terminal();

/// Terminal settings in a form to compare: the flags, the speeds and every
/// control character.
std::string settings_text(const struct termios& t);

}  // namespace orvi_test
