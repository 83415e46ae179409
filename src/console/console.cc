/*
 * Gathers output in one fixed buffer and serves keys from a ring of kept ones before turning to
 * the keyboard.
 */
#include "console/console.h"

#include <cstring>

#include "console/type_char.h"

namespace orvi {

void Console::emit(const char* data, std::size_t size) {
  // Pending bytes go out first, so order holds even when a block larger than the whole buffer
  // bypasses it.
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

void Console::print(const char* data, std::size_t size) {
  release_held_bytes(*this);
  emit(data, size);
}

void Console::print(const char* text) { print(text, std::strlen(text)); }

void Console::flush() {
  if (pending_length == 0) return;
  output.write(pending, pending_length);
  pending_length = 0;
}

int Console::read_key() {
  if (kept_count_ > 0) {
    const unsigned char key = kept_[kept_first_];
    kept_first_ = (kept_first_ + 1) % COMMAND_SIZE;
    --kept_count_;
    return key;
  }
  return keyboard_read_key();
}

bool Console::key_waiting() { return kept_count_ > 0 || keyboard_key_waiting(); }

void Console::keep(unsigned char key) {
  // On a full ring the index below would wrap onto the oldest unread key, so the new key is
  // dropped instead. Otherwise wrapping is normal: first at COMMAND_SIZE - 1 with one kept puts
  // the next at 0.
  if (kept_full()) return;
  kept_[(kept_first_ + kept_count_) % COMMAND_SIZE] = key;
  ++kept_count_;
}

}  // namespace orvi
