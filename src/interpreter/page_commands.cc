#include <string>

#include "interpreter/commands.h"

namespace orvi {

// nA appends n pages; 0 or a negative argument appends none.
Step append_pages(Editor& editor) {
  int n = editor.argument.arg;
  while (n > 0) {
    --n;
    read_page(editor.buffer, editor.pages, editor.console);
  }
  return Step::proceed;
}

// nP writes n pages, stopping early once the buffer is empty.
Step write_pages(Editor& editor) {
  int n = editor.argument.arg;
  if (n < 1) {
    editor.console.print("?NPA, Negative page argument\n\a");
    return Step::abandon;
  }
  for (; n > 0 && editor.buffer.z != 0; --n) {
    write_page(editor.buffer, editor.pages, editor.console);
  }
  return Step::proceed;
}

// EX copies the buffer and the rest of the input to the output; EF leaves
// both out. An empty buffer counts as the end of the input.
Step end_command(Editor& editor) {
  const unsigned char second = fold(editor.command.at(++editor.command.command_pos));
  if (second == 'F') return Step::end_edit;
  if (second == 'X') {
    while (editor.buffer.z != 0) write_page(editor.buffer, editor.pages, editor.console);
    return Step::end_edit;
  }
  const std::string message =
      std::string("?IEC, Illegal character '") + static_cast<char>(second) + "' after E\n\a";
  editor.console.print(message.data(), message.size());
  return Step::abandon;
}

// ^ followed by C abandons the edit; followed by anything else it is an
// illegal command.
Step caret_command(Editor& editor) {
  if (fold(editor.command.at(editor.command.command_pos + 1)) == 'C') return Step::quit;
  return illegal_command(editor, "^");
}

}  // namespace orvi
