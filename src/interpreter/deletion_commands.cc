#include "core/messages.h"
#include "interpreter/commands.h"
#include "interpreter/line_scan.h"

namespace orvi {

// nD deletes n characters after the pointer, -nD n before it; a deletion
// past either end changes nothing.
Step delete_characters_command(Editor& editor) {
  TextBuffer& b = editor.buffer;
  const int n = editor.argument.arg;
  if (n == 0) return Step::proceed;
  if ((n > 0 && b.pointer + n > b.z) || (n < 0 && -n > b.pointer)) {
    editor.console.print_error(DELETE_TOO_BIG);
    return Step::abandon;
  }
  if (n > 0) {
    delete_characters(b, b.pointer, b.pointer + n);
  } else {
    b.pointer += n;
    delete_characters(b, b.pointer, b.pointer - n);
  }
  return Step::proceed;
}

// nK deletes the rest of this line and n - 1 more; 0K back to the start of
// this line, -nK also n lines before it. The backward scan starts at the
// second character before the pointer.
Step kill_lines(Editor& editor) {
  TextBuffer& b = editor.buffer;
  const int n = editor.argument.arg;
  const int p = b.pointer;
  const int start = n >= 1 ? p : start_of_lines_back(b, n);
  const int end = n >= 1 ? end_of_lines(b, n) : p;
  delete_characters(b, start, end);
  b.pointer = start;
  return Step::proceed;
}

Step kill_all(Editor& editor) {
  editor.buffer.z = 0;
  editor.buffer.pointer = 0;
  return Step::proceed;
}

}  // namespace orvi
