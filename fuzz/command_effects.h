#pragma once

#include <string>

#include "interpreter/command_table.h"
#include "interpreter/editor.h"

namespace orvi_fuzz {

/// The pointer and z that a command started from; z is -1 when it is not
/// known (before the first command, the first page's size is not seen).
struct StateBefore {
  int pointer = 0;
  int z = -1;
  /// Characters 1 to z, when z is known.
  std::string text;
};

/// Checks what a command did, as far as its outcome and the pointer and z
/// after it tell: where it leaves the pointer, whether it continues or
/// abandons, and, for the commands that work within the page (C, R, J, L,
/// D, K, HK, I, tab, S, FS, and the ones that change nothing), the whole
/// buffer after it, worked out anew from the buffer before it. command is
/// its row of the command table (null for letters that name no command)
/// and command_char_pos the position of its first letter. Returns what is
/// wrong, or "" when nothing is.
std::string check_command_effect(const orvi::Editor& editor, const orvi::Command* command,
                                 int command_char_pos, orvi::Step step, const StateBefore& before);

/// Where the text arguments of a command start: after its last letter, or
/// at the tab itself for a tab.
int text_start(const orvi::Command& command, int command_char_pos);

}  // namespace orvi_fuzz
