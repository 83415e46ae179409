#pragma once

#include "interpreter/command_table.h"
#include "interpreter/editor.h"

namespace orvi {

/// Why run_editor returned.
enum class EditOutcome {
  ended,        ///< EX or EF: the edit is to be finished
  quit,         ///< ^C: the edit is to be abandoned
  input_ended,  ///< the keys ran out while one was awaited
};

/// start_editing, then for each command string start_command_string,
/// read_command and execute_command_string, until the edit ends.
EditOutcome run_editor(Editor& editor);

/// Reads the first page and puts the pointer before it: the state the
/// first command string starts from.
void start_editing(Editor& editor);

/// Makes the editor ready for the next command string: the console at the
/// start of one (typeout shown again, keys the ^O check reads kept), no
/// iteration open, command_pos at 0.
void start_command_string(Editor& editor);

/// Executes the command string in editor.command from position 1.
Step execute_command_string(Editor& editor);

/// The letters of one command, folded to capitals.
struct CommandLetters {
  unsigned char first = 0;
  int second = NO_SECOND;  ///< read only after a first letter that takes one
};

/// The two-letter step: with command_pos at a command's first letter, steps
/// command_pos on to the second letter when the first letter takes one, and
/// returns both.
CommandLetters take_command_letters(CommandBuffer& cmd);

/// Reads the numeric argument at command_pos into editor.argument and
/// leaves command_pos at the command character.
void read_argument(Editor& editor);

}  // namespace orvi
