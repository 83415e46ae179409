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

  int master = -1;
  int slave = -1;
};

/// Terminal settings in a form to compare: the flags, the speeds and every
/// control character.
std::string settings_text(const struct termios& t);

}  // namespace orvi_test
