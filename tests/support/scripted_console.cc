/*
 * Replays a scripted string as key presses.
 */
#include "support/scripted_console.h"

namespace orvi_test {

// Byte 0xFF returns 255, distinct from -1 at the end.
int ScriptedKeyboard::read_key() {
  if (next_ >= keys_.size()) return -1;
  return static_cast<unsigned char>(keys_[next_++]);
}

}  // namespace orvi_test
