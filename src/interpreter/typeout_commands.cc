#include <cstdlib>

#include "interpreter/commands.h"
#include "interpreter/line_scan.h"

namespace orvi {

namespace {

// Types characters a to b; nothing when a > b. Bytes still held at the end
// are shown as a broken sequence.
void type_range(Editor& editor, int a, int b) {
  Console& console = editor.console;
  console.begin_typeout();
  for (int k = a; k <= b && !console.typeout_suppressed(); ++k) {
    console.type_char(editor.buffer.text[k]);
  }
  console.end_typeout();
}

}  // namespace

// nT types the rest of this line and n - 1 more; 0T this line up to the
// pointer, -nT also the n lines before. The backward scan starts at the
// second character before the pointer.
Step type_lines(Editor& editor) {
  const TextBuffer& b = editor.buffer;
  const int n = editor.argument.arg;
  const int p = b.pointer;
  if (n >= 1) {
    type_range(editor, p + 1, end_of_lines(b, n));
  } else {
    type_range(editor, start_of_lines_back(b, n) + 1, p);
  }
  return Step::proceed;
}

// nV types this line with n - 1 lines before and after it; 0V the whole
// buffer.
Step view_lines(Editor& editor) {
  const TextBuffer& b = editor.buffer;
  const int n = std::abs(editor.argument.arg);
  // With 0 neither count ever runs out: the whole buffer.
  const int start = n == 0 ? 0 : start_of_lines_back(b, 1 - n);
  type_range(editor, start + 1, end_of_lines(b, n));
  return Step::proceed;
}

Step type_all(Editor& editor) {
  type_range(editor, 1, editor.buffer.z);
  return Step::proceed;
}

}  // namespace orvi
