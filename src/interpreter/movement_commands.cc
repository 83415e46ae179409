#include "core/messages.h"
#include "interpreter/commands.h"

namespace orvi {

namespace {

Step pointer_off_page(Editor& editor, const char* message, int pointer) {
  editor.console.print(message);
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
// start of this line, -nL n lines back. Character z is never tested as a
// CR, so on a last line without a line end L stops one before the end.
Step move_lines(Editor& editor) {
  TextBuffer& b = editor.buffer;
  int n = editor.argument.arg;
  int& p = b.pointer;
  if (n >= 1) {
    while (p + 1 < b.z) {
      ++p;
      if (is_line_cr(b.text[p])) {
        if (is_line_lf(b.text[p + 1])) ++p;
        if (--n == 0) break;
      }
    }
    return Step::proceed;
  }
  while (p > 0) {
    const int j = p--;
    if (!is_line_cr(b.text[j])) continue;
    if (n == 0) {
      p = j;
      if (j < b.z && is_line_lf(b.text[j + 1])) ++p;
      break;
    }
    ++n;
  }
  return Step::proceed;
}

}  // namespace orvi
