#pragma once

#include "interpreter/editor.h"

namespace orvi {

/// The second letter of a command that has none.
constexpr int NO_SECOND = -1;

/// What a first letter that takes a second letter does when the second
/// names none of its commands. The command string is abandoned in each case.
enum class WrongSecond {
  not_read,       ///< the first letter is a command by itself
  illegal_both,   ///< "?ILL" quoting both letters (F, H)
  illegal_first,  ///< "?ILL" quoting the first letter alone (^)
  illegal_after,  ///< "?IEC" quoting the second letter (E)
};

/// One command: its letters, folded to capitals, and its handler.
struct Command {
  unsigned char first;
  int second;  ///< a letter, or NO_SECOND
  /// The same for every row of one first letter; not_read exactly when
  /// second is NO_SECOND.
  WrongSecond wrong_second;
  const char* name;
  CommandHandler handler;
};

/// The command that these letters (folded) name, or null when they name
/// none. second is NO_SECOND for a first letter that takes no second.
const Command* find_command(unsigned char first, int second);

/// The rule of a first letter (folded) for a wrong second letter; not_read
/// for a letter that takes no second letter and for one that names no
/// command.
WrongSecond second_letter_rule(unsigned char first);

/// Prints the message for letters that name no command, by the first
/// letter's rule, and abandons the command string.
Step reject_command(Editor& editor, unsigned char first, int second);

}  // namespace orvi
