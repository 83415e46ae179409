#include "core/messages.h"
#include "interpreter/commands.h"
#include "interpreter/line_scan.h"

namespace orvi {

namespace {

Step pointer_off_page(Editor& editor, const char* message, int pointer) {
  editor.console.print_error(message);
  editor.buffer.pointer = pointer;
  return Step::abandon;
}

}  // namespace

// C and R compute the new pointer in 16 bits: a result past 32767 wraps to
// a negative value and counts as below the start.
Step move_forward(Editor& editor) {
  TextBuffer& b = editor.buffer;
  const int p = wrap16(b.pointer + editor.argument.arg);
  if (p < 0) return pointer_off_page(editor, POINTER_OFF_PAGE_SMALL, 0);
  if (p > b.z) return pointer_off_page(editor, POINTER_OFF_PAGE_SMALL, b.z);
  b.pointer = p;
  return Step::proceed;
}

Step move_back(Editor& editor) {
  TextBuffer& b = editor.buffer;
  const int p = wrap16(b.pointer - editor.argument.arg);
  if (p < 0) return pointer_off_page(editor, POINTER_OFF_PAGE_SMALL, 0);
  if (p > b.z) return pointer_off_page(editor, POINTER_OFF_PAGE_CAPITAL, b.z);
  b.pointer = p;
  return Step::proceed;
}

// J goes to the start, nJ to position n; past the end it stops one before
// the end.
Step jump(Editor& editor) {
  TextBuffer& b = editor.buffer;
  b.pointer = 0;
  if (!editor.argument.arg_given) return Step::proceed;
  const int n = editor.argument.arg;
  if (n < 0) return pointer_off_page(editor, POINTER_OFF_PAGE_CAPITAL, 0);
  if (n > b.z) return pointer_off_page(editor, POINTER_OFF_PAGE_CAPITAL, b.z > 0 ? b.z - 1 : 0);
  b.pointer = n;
  return Step::proceed;
}

// nL moves to the start of the n-th line after the current one; 0L to the
// start of this line, -nL n lines back.
Step move_lines(Editor& editor) {
  TextBuffer& b = editor.buffer;
  b.pointer = pointer_after_lines(b, editor.argument.arg);
  return Step::proceed;
}

}  // namespace orvi
