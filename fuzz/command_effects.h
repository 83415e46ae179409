#pragma once

#include <string>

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

/// Checks what the command whose character is at command_char_pos did, as
/// far as its outcome and the pointer and z after it tell: where it leaves
/// the pointer, whether it continues or abandons, and, for the commands
/// that work within the page (C, R, J, L, D, K, HK, I, tab, S, FS, and the
/// ones that change nothing), the whole buffer after it, worked out anew
/// from the buffer before it. Returns what is wrong, or "" when nothing is.
std::string check_command_effect(const orvi::Editor& editor, int command_char_pos, orvi::Step step,
                                 const StateBefore& before);

}  // namespace orvi_fuzz
