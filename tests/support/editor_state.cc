/*
 * Puts text and command strings straight into the editor's buffers, which count positions from 1,
 * and runs a command string without any keys being typed.
 */
#include "support/editor_state.h"

#include <stdexcept>

#include "core/limits.h"
#include "interpreter/command_loop.h"

namespace orvi_test {

void load_text(orvi::TextBuffer& buffer, const std::string& text, int pointer) {
  if (text.size() > static_cast<std::size_t>(orvi::BUFFER_SIZE)) {
    throw std::runtime_error("text too long for the buffer");
  }
  // Position 0 is left alone: "ab" goes to positions 1 and 2 and z becomes 2. The pointer is
  // stored unchecked, so the caller must pass one that suits the text.
  for (std::size_t i = 0; i < text.size(); ++i) {
    buffer.text[i + 1] = static_cast<unsigned char>(text[i]);
  }
  buffer.z = static_cast<int>(text.size());
  buffer.pointer = pointer;
}

std::string text_of(const orvi::TextBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.text + 1),
                     static_cast<std::size_t>(buffer.z));
}

void load_command(orvi::CommandBuffer& cmd, const std::string& bytes, int position) {
  // At most as many as read_command stores: the last position stays ESC.
  if (bytes.size() > static_cast<std::size_t>(orvi::COMMAND_SIZE - 2)) {
    throw std::runtime_error("command string too long");
  }
  // Clearing comes first. The increment before each store puts the first byte at position 1 and
  // leaves command_length on the last one.
  cmd.clear();
  for (char c : bytes) cmd.command[++cmd.command_length] = static_cast<unsigned char>(c);
  cmd.command_pos = position;
}

orvi::Step execute_string(orvi::Editor& editor, const std::string& bytes) {
  orvi::start_command_string(editor);
  load_command(editor.command, bytes, 0);
  return orvi::execute_command_string(editor);
}

}  // namespace orvi_test
