/*
 * Resets a command string to all ESC and scans it for the next ESC within the array's bounds.
 */
#include "core/command_buffer.h"

#include <cstring>

namespace orvi {

void CommandBuffer::clear() {
  std::memset(command, ESC, sizeof command);
  command_length = 0;
  command_pos = 0;
}

int CommandBuffer::find_esc(int pos) const {
  // A negative pos starts at 0; one at or past COMMAND_SIZE comes back unchanged.
  if (pos < 0) pos = 0;
  while (pos < COMMAND_SIZE && command[pos] != ESC) ++pos;
  return pos;
}

}  // namespace orvi
