/*
 * Edits the page in place by sliding its tail within the fixed array and adjusting z to match.
 */
#include "core/text_buffer.h"

#include <cstring>

namespace orvi {

bool insert_at_pointer(TextBuffer& buffer, const unsigned char* s, int m) {
  if (m <= 0) return true;
  if (buffer.z + m > BUFFER_SIZE) return false;
  const int p = buffer.pointer;
  // The tail is z - p characters and may overlap its new place, hence memmove: with z = 5, p = 2,
  // m = 3, characters 3 to 5 move to 6 to 8.
  std::memmove(buffer.text + p + 1 + m, buffer.text + p + 1, buffer.z - p);
  std::memcpy(buffer.text + p + 1, s, m);
  buffer.z += m;
  buffer.pointer = p + m;
  return true;
}

void delete_characters(TextBuffer& buffer, int a, int b) {
  if (b <= a) return;
  std::memmove(buffer.text + a + 1, buffer.text + b + 1, buffer.z - b);
  // A pointer beyond a may now exceed z until the caller sets it.
  buffer.z -= b - a;
}

}  // namespace orvi
