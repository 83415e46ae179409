#include "interpreter/search.h"

#include "files/pages.h"
#include "interpreter/search_match.h"

namespace orvi {

void search_buffer(TextBuffer& b, SearchString string) {
  if (string.length < 1) {
    b.pointer = 0;
    return;
  }
  // A match of `length` characters must start at or before this position.
  const int last = b.z - string.length + 1;
  b.pointer = find_match(b.text, b.pointer + 1, last, string.s, string.length);
}

void search_file(Editor& editor, SearchString string) {
  while (editor.buffer.z != 0) {
    search_buffer(editor.buffer, string);
    if (editor.buffer.pointer != 0) return;
    write_page(editor.buffer, editor.edit, editor.console);
  }
  editor.buffer.pointer = 0;
}

}  // namespace orvi
