#include "interpreter/search.h"

#include <cstring>

namespace orvi {

namespace {

// The first position k >= from (1-based) where character k is c, or 0.
int find_byte(const TextBuffer& b, int from, int last, unsigned char c) {
  if (from > last) return 0;
  const void* hit = std::memchr(b.text + from, c, static_cast<std::size_t>(last - from + 1));
  return hit == nullptr ? 0 : static_cast<int>(static_cast<const unsigned char*>(hit) - b.text);
}

// The first position k >= from where the folded character k is first, which
// is a capital letter (both cases match) or any other byte.
struct FirstCharScanner {
  const TextBuffer& b;
  int last;
  unsigned char upper, lower;
  int next_upper = -1, next_lower = -1;  // -1: not yet searched

  int find(int from) {
    if (upper == lower) {
      if (next_upper < from && next_upper != 0) next_upper = find_byte(b, from, last, upper);
      return next_upper;
    }
    if (next_upper < from && next_upper != 0) next_upper = find_byte(b, from, last, upper);
    if (next_lower < from && next_lower != 0) next_lower = find_byte(b, from, last, lower);
    if (next_upper == 0) return next_lower;
    if (next_lower == 0) return next_upper;
    return next_upper < next_lower ? next_upper : next_lower;
  }
};

}  // namespace

void search_buffer(Editor& editor) {
  TextBuffer& b = editor.buffer;
  const unsigned char* s = editor.command.command + editor.command.command_pos;
  const int length =
      editor.command.find_esc(editor.command.command_pos) - editor.command.command_pos;
  // A match of `length` characters must start at or before this position.
  const int last = b.z - length + 1;
  const unsigned char first = fold(s[0]);
  FirstCharScanner scan{
      b, last, first,
      static_cast<unsigned char>(first >= 'A' && first <= 'Z' ? first + 32 : first)};
  for (int k = b.pointer + 1; k <= last;) {
    k = scan.find(k);
    if (k == 0) break;
    int i = 1;
    while (i < length && fold(b.text[k + i]) == fold(s[i])) ++i;
    if (i == length) {
      b.pointer = k;
      return;
    }
    ++k;
  }
  b.pointer = 0;
}

void search_file(Editor& editor) {
  while (editor.buffer.z != 0) {
    search_buffer(editor);
    if (editor.buffer.pointer != 0) return;
    write_page(editor.buffer, editor.pages, editor.console);
  }
  editor.buffer.pointer = 0;
}

}  // namespace orvi
