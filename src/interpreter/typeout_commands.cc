#include <cstdlib>

#include "console/type_char.h"
#include "interpreter/commands.h"

namespace orvi {

namespace {

// Types characters a to b; nothing when a > b.
void type_range(Editor& editor, int a, int b) {
  for (int k = a; k <= b && !editor.console.typeout_suppressed; ++k) {
    type_char(editor.console, editor.buffer.text[k]);
  }
}

// The position after the n-th line end at or after the pointer, or z.
int end_of_lines(const TextBuffer& b, int n) {
  int e = b.pointer;
  for (;;) {
    if (e >= b.z) return b.z;
    ++e;
    if (is_line_cr(b.text[e])) {
      if (e < b.z && is_line_lf(b.text[e + 1])) ++e;
      if (--n == 0) return e;
    }
  }
}

}  // namespace

// nT types the rest of this line and n - 1 more; 0T this line up to the
// pointer, -nT also the n lines before. The backward scan starts at the
// second character before the pointer.
Step type_lines(Editor& editor) {
  const TextBuffer& b = editor.buffer;
  int n = editor.argument.arg;
  const int p = b.pointer;
  if (n >= 1) {
    type_range(editor, p + 1, end_of_lines(b, n));
    return Step::proceed;
  }
  int s = p;
  for (;;) {
    if (s == 0) {
      type_range(editor, 1, p);
      return Step::proceed;
    }
    --s;
    if (s >= 1 && is_line_cr(b.text[s])) {
      if (n == 0) {
        type_range(editor, is_line_lf(b.text[s + 1]) ? s + 2 : s + 1, p);
        return Step::proceed;
      }
      ++n;
    }
  }
}

// nV types this line with n - 1 lines before and after it; 0V the whole
// buffer.
Step view_lines(Editor& editor) {
  const TextBuffer& b = editor.buffer;
  const int n = std::abs(editor.argument.arg);
  int s = b.pointer;
  int count = n;
  while (s > 0) {
    --s;
    if (s >= 1 && is_line_cr(b.text[s]) && --count == 0) {
      if (is_line_lf(b.text[s + 1])) ++s;
      break;
    }
  }
  type_range(editor, s + 1, end_of_lines(b, n));
  return Step::proceed;
}

Step type_all(Editor& editor) {
  type_range(editor, 1, editor.buffer.z);
  return Step::proceed;
}

}  // namespace orvi
