#include "console/console.h"

#include <cstring>

namespace orvi {

void Console::print(const char* data, std::size_t size) {
  if (pending_length + size > OUTPUT_CAPACITY) {
    flush();
    if (size > OUTPUT_CAPACITY) {
      output.write(data, size);
      return;
    }
  }
  std::memcpy(pending + pending_length, data, size);
  pending_length += size;
}

void Console::print(const char* text) { print(text, std::strlen(text)); }

void Console::flush() {
  if (pending_length == 0) return;
  output.write(pending, pending_length);
  pending_length = 0;
}

}  // namespace orvi
