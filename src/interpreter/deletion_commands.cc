#include "interpreter/commands.h"

namespace orvi {

// nD deletes n characters after the pointer, -nD n before it; a deletion
// past either end changes nothing.
Step delete_characters_command(Editor& editor) {
  TextBuffer& b = editor.buffer;
  const int n = editor.argument.arg;
  if (n == 0) return Step::proceed;
  if ((n > 0 && b.pointer + n > b.z) || (n < 0 && -n > b.pointer)) {
    editor.console.print("?DTB, Delete too big\n\a");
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
  int n = editor.argument.arg;
  const int p = b.pointer;
  if (n >= 1) {
    int e = p;
    while (e + 1 <= b.z) {
      ++e;
      if (is_line_cr(b.text[e])) {
        if (e < b.z && is_line_lf(b.text[e + 1])) ++e;
        if (--n == 0) break;
      }
    }
    delete_characters(b, p, e);
    return Step::proceed;
  }
  int s = p;
  while (s > 0) {
    --s;
    if (s >= 1 && is_line_cr(b.text[s])) {
      if (n == 0) {
        if (is_line_lf(b.text[s + 1])) ++s;
        break;
      }
      ++n;
    }
  }
  delete_characters(b, s, p);
  b.pointer = s;
  return Step::proceed;
}

Step kill_all(Editor& editor) {
  editor.buffer.z = 0;
  editor.buffer.pointer = 0;
  return Step::proceed;
}

}  // namespace orvi
