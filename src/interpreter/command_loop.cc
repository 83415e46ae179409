/*
 * Runs an edit from its first page until a handler's Step ends it or the keys run out. Each
 * command string is walked once around a loop per command: an optional argument is parsed, the
 * letters are taken and looked up in the command table, and the handler found there is called.
 * These steps share command_pos, each starting where the one before left it, so their order
 * matters.
 */
#include "interpreter/command_loop.h"

#include <string>

#include "console/read_command.h"
#include "core/messages.h"
#include "files/pages.h"
#include "interpreter/command_table.h"
#include "interpreter/commands.h"

namespace orvi {

namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

// "=" prints the argument; of the loop's own errors, its "?NAE" is the only
// one that does not abandon the command string.
Step print_argument(Editor& editor) {
  if (!editor.argument.arg_given) {
    editor.console.print_error(NO_ARG_BEFORE_EQUALS);
    return Step::proceed;
  }
  const std::string text = std::to_string(editor.argument.arg) + "\n";
  editor.console.print(text.c_str());
  return Step::proceed;
}

// A sign alone counts as 1 but leaves arg_given false: "-" gives value 1 and arg -1. The value
// field stays without the typed sign, which open_iteration uses for its count.
void read_argument(Editor& editor) {
  CommandBuffer& cmd = editor.command;
  Argument& a = editor.argument;
  int sign = 1;
  int value = 1;
  a.arg_given = false;
  int& pos = cmd.command_pos;
  if (cmd.at(pos) == '+') {
    ++pos;
  } else if (cmd.at(pos) == '-') {
    sign = -1;
    ++pos;
  }
  if (is_digit(cmd.at(pos))) {
    a.arg_given = true;
    value = 0;
    while (is_digit(cmd.at(pos))) {
      // Wraps at each digit, so 40000 becomes -25536 rather than overflowing.
      value = wrap16(value * 10 + (cmd.at(pos) - '0'));
      ++pos;
    }
  } else {
    if (cmd.at(pos) == '.') {
      value = editor.buffer.pointer;
      a.arg_given = true;
      ++pos;
    }
    // These tests run in turn, not as alternatives, so after ".Z" the value is z.
    if (fold(cmd.at(pos)) == 'B') {
      value = 0;
      a.arg_given = true;
      ++pos;
    }
    if (fold(cmd.at(pos)) == 'Z') {
      value = editor.buffer.z;
      a.arg_given = true;
      ++pos;
    }
  }
  a.value = value;
  a.arg = wrap16(sign * value);
}

CommandLetters take_command_letters(CommandBuffer& cmd) {
  CommandLetters letters;
  letters.first = fold(cmd.at(cmd.command_pos));
  // A letter that names no command has the rule not_read too, so command_pos stays on it.
  if (second_letter_rule(letters.first) != WrongSecond::not_read) {
    letters.second = fold(cmd.at(++cmd.command_pos));
  }
  return letters;
}

Step execute_command_string(Editor& editor) {
  CommandBuffer& cmd = editor.command;
  for (;;) {
    // Stepping first suits close_iteration, which leaves command_pos on the "<": the next pass
    // starts with the character after it.
    ++cmd.command_pos;
    if (cmd.command_pos > cmd.command_length) {
      if (editor.iteration_count != 0) editor.console.print_error(UNTERMINATED_COMMAND);
      return Step::proceed;
    }
    if (cmd.at(cmd.command_pos) == ESC) continue;
    read_argument(editor);
    if (cmd.at(cmd.command_pos) == ESC) continue;  // an argument in front of an ESC is dropped
    // Kept now because the second letter and the handler can both move command_pos.
    const int command_char_pos = cmd.command_pos;
    const CommandLetters letters = take_command_letters(cmd);
    const Command* command = find_command(letters.first, letters.second);
    const Step step = command != nullptr ? command->handler(editor)
                                         : reject_command(editor, letters.first, letters.second);
    editor.console.end_command();
    if (editor.watcher != nullptr) {
      editor.watcher->after_command(editor, command, command_char_pos, step);
    }
    if (step != Step::proceed) return step;
  }
}

void start_editing(Editor& editor) {
  // The first read also fixes the style of the input's line ends.
  read_page(editor.buffer, editor.edit, editor.console);
  editor.buffer.pointer = 0;
  editor.console.end_command();
}

void start_command_string(Editor& editor) {
  editor.console.begin_command_string();
  editor.command.command_pos = 0;
  // A string abandoned inside an iteration leaves its count behind; without this reset the next
  // "<" would be refused as nested.
  editor.iteration_count = 0;
  editor.iteration_uncounted = false;
  editor.iteration_pass_ended = false;
}

EditOutcome run_editor(Editor& editor) {
  start_editing(editor);
  for (;;) {
    start_command_string(editor);
    if (!read_command(editor.console, editor.command)) return EditOutcome::input_ended;
    switch (execute_command_string(editor)) {
      case Step::end_edit:
        return EditOutcome::ended;
      case Step::quit:
        return EditOutcome::quit;
      case Step::proceed:
      case Step::abandon:
        break;
    }
  }
}

}  // namespace orvi
