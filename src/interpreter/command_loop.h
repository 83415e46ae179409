#pragma once

#include "interpreter/editor.h"

namespace orvi {

/// Why run_editor returned.
enum class EditOutcome {
  ended,        ///< EX or EF: the edit is to be finished
  quit,         ///< ^C: the edit is to be abandoned
  input_ended,  ///< the keys ran out while one was awaited
};

/// Reads the first page and then executes one command string after another
/// until the edit ends.
EditOutcome run_editor(Editor& editor);

/// Executes the command string in editor.command from position 1.
Step execute_command_string(Editor& editor);

/// Reads the numeric argument at command_pos into editor.argument and
/// leaves command_pos at the command character.
void read_argument(Editor& editor);

}  // namespace orvi
