#pragma once

#include "interpreter/editor.h"

namespace orvi {

/// The string a search looks for (length >= 1).
struct SearchString {
  const unsigned char* s;
  int length;
};

/// Looks for the string from character pointer + 1 on, with the letters a-z
/// folded on both sides (every other byte matches only itself). A match
/// never extends past z. Afterwards the pointer is the position of the
/// match's first character, or 0 when there is none.
void search_buffer(TextBuffer& buffer, SearchString string);

/// Like search_buffer, but while the buffer holds no match, writes the page
/// and reads the next, until a match is found or the buffer stays empty
/// (the pointer is then 0).
void search_file(Editor& editor, SearchString string);

}  // namespace orvi
