#pragma once

#include <string>

#include "core/command_buffer.h"
#include "core/text_buffer.h"
#include "interpreter/editor.h"

namespace orvi_test {

/// Makes the buffer hold `text` as characters 1 to z, with the pointer at
/// `pointer`; throws when the text does not fit.
void load_text(orvi::TextBuffer& buffer, const std::string& text, int pointer);
/// Characters 1 to z of the buffer.
std::string text_of(const orvi::TextBuffer& buffer);

/// Makes the command buffer hold `bytes` as positions 1 to command_length,
/// with ESC everywhere else and command_pos at `position`; throws when the
/// bytes do not fit.
void load_command(orvi::CommandBuffer& cmd, const std::string& bytes, int position);

/// Executes one command string (the bytes as typed) on the editor's state,
/// as the command loop does after read_command.
orvi::Step execute_string(orvi::Editor& editor, const std::string& bytes);

}  // namespace orvi_test
