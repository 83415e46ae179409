#include "core/messages.h"
#include "interpreter/commands.h"
#include "interpreter/typed_text.h"

namespace orvi {

namespace {

Step buffer_full(Editor& editor) {
  editor.console.print_error(BUFFER_FULL);
  return Step::abandon;
}

}  // namespace

// Itext$ inserts the text, a tab followed by text$ the tab and the text,
// nI$ the one character n & 127. In an LF file a typed line end goes in as
// one LF. The pointer ends after what was inserted; an insertion that would
// not fit inserts nothing.
Step insert_text(Editor& editor) {
  CommandBuffer& cmd = editor.command;
  if (cmd.at(cmd.command_pos) != TAB) ++cmd.command_pos;  // step over the I
  const int start = cmd.command_pos;
  if (editor.argument.arg_given) {
    if (cmd.at(start) != ESC) {
      editor.console.print_error(ILLEGAL_INSERT_ARG);
      return Step::abandon;
    }
    const unsigned char c = static_cast<unsigned char>(editor.argument.arg & 127);
    if (!insert_at_pointer(editor.buffer, &c, 1)) return buffer_full(editor);
    return Step::proceed;
  }
  const int end = cmd.find_esc(start);
  cmd.command_pos = end;
  TypedText text;
  take_typed_text(cmd, start, end, editor.edit.line_ends(), &text);
  if (!insert_at_pointer(editor.buffer, text.bytes, text.length)) {
    return buffer_full(editor);
  }
  return Step::proceed;
}

}  // namespace orvi
