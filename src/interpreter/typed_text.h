#pragma once

#include "core/command_buffer.h"
#include "core/line_ends.h"

namespace orvi {

/// The text of a command's argument as it goes into the buffer or is
/// searched for. The command buffer keeps the keys as typed; in an LF file
/// each CR of the text, together with the LF right after it where there is
/// one, is one LF here.
struct TypedText {
  unsigned char bytes[COMMAND_SIZE];
  int length = 0;
};

/// Fills *out with characters start to end - 1 of the command buffer in the
/// given style (0 <= start <= end <= COMMAND_SIZE).
void take_typed_text(const CommandBuffer& command, int start, int end, LineEnds style,
                     TypedText* out);

}  // namespace orvi
