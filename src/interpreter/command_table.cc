#include <string>

#include "interpreter/commands.h"

namespace orvi {

namespace {

Step unknown_command(Editor& editor) {
  return illegal_command(
      editor,
      std::string(1, static_cast<char>(fold(editor.command.at(editor.command.command_pos)))));
}

// F and H look at their second letter; a wrong one is an illegal command
// of two characters.
Step second_letter_command(Editor& editor, unsigned char first, unsigned char a,
                           CommandHandler on_a, unsigned char b, CommandHandler on_b) {
  const unsigned char second = fold(editor.command.at(++editor.command.command_pos));
  if (second == a) return on_a(editor);
  if (second == b) return on_b(editor);
  return illegal_command(editor, std::string{static_cast<char>(first), static_cast<char>(second)});
}

Step f_command(Editor& editor) {
  return second_letter_command(editor, 'F', 'S', replace_in_page, 'N', replace_on);
}

Step h_command(Editor& editor) {
  return second_letter_command(editor, 'H', 'T', type_all, 'K', kill_all);
}

struct CommandTable {
  CommandHandler handlers[256];

  CommandTable() {
    for (CommandHandler& h : handlers) h = unknown_command;
    handlers['<'] = open_iteration;
    handlers['>'] = close_iteration;
    handlers['A'] = append_pages;
    handlers['C'] = move_forward;
    handlers['D'] = delete_characters_command;
    handlers['E'] = end_command;
    handlers['F'] = f_command;
    handlers['H'] = h_command;
    handlers['\t'] = insert_text;
    handlers['I'] = insert_text;
    handlers['J'] = jump;
    handlers['K'] = kill_lines;
    handlers['L'] = move_lines;
    handlers['N'] = search_on;
    handlers['P'] = write_pages;
    handlers['R'] = move_back;
    handlers['S'] = search_page;
    handlers['T'] = type_lines;
    handlers['V'] = view_lines;
    handlers['^'] = caret_command;
  }
};

}  // namespace

CommandHandler command_handler(unsigned char command_char) {
  static const CommandTable table;
  return table.handlers[command_char];
}

Step illegal_command(Editor& editor, const std::string& characters) {
  const std::string message = "?ILL, Illegal command '" + characters + "'\n\a";
  editor.console.print(message.data(), message.size());
  return Step::abandon;
}

}  // namespace orvi
