/*
 * Copies a slice of the typed keys into a fixed array, whole or with its line ends folded; folding
 * only ever shrinks the text, so COMMAND_SIZE bytes are enough.
 */
#include "interpreter/typed_text.h"

#include <cstring>

namespace orvi {

void take_typed_text(const CommandBuffer& command, int start, int end, LineEnds style,
                     TypedText* out) {
  const unsigned char* s = command.command;
  if (style == LineEnds::cr_lf) {
    out->length = end - start;
    if (out->length > 0) std::memcpy(out->bytes, s + start, static_cast<std::size_t>(out->length));
    return;
  }
  int n = 0;
  for (int i = start; i < end; ++i) {
    if (s[i] == CR) {
      out->bytes[n++] = LF;
      // The bound keeps an LF at `end` out of it, even right after a CR.
      if (i + 1 < end && s[i + 1] == LF) ++i;
    } else {
      out->bytes[n++] = s[i];
    }
  }
  out->length = n;
}

}  // namespace orvi
