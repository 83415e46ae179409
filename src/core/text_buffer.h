#pragma once

#include "core/limits.h"

namespace orvi {

/// The page being edited. Characters are numbered from 1: character k is
/// text[k] for 1 <= k <= z; text[0] is never used.
/// Invariant: 0 <= pointer <= z <= BUFFER_SIZE.
struct TextBuffer {
  unsigned char text[BUFFER_SIZE + 1] = {};
  int z = 0;        ///< number of characters held
  int pointer = 0;  ///< number of characters before the pointer
};

/// Puts the m bytes at s after character pointer and moves the pointer past
/// them. Returns false, changing nothing, when z + m would exceed BUFFER_SIZE.
bool insert_at_pointer(TextBuffer& buffer, const unsigned char* s, int m);

/// Deletes characters a + 1 to b (0 <= a <= b <= z); the pointer is not moved.
void delete_characters(TextBuffer& buffer, int a, int b);

}  // namespace orvi
