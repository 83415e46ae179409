/*
 * Plays a string of keys back through one read position, with a flag beside each key that decides
 * whether it shows as waiting.
 */
#include "support/scripted_keyboard.h"

namespace orvi_test {

ScriptedKeyboard::ScriptedKeyboard(const std::string& keys, std::size_t typed_ahead) {
  keys_.keys = keys;
  keys_.typed_ahead.assign(keys.size(), false);
  type_ahead(typed_ahead);
}

int ScriptedKeyboard::read_key() {
  if (next_ >= keys_.keys.size()) return -1;
  // The unsigned cast keeps a byte such as 0xFF at 255, distinct from the -1 that ends the input.
  return static_cast<unsigned char>(keys_.keys[next_++]);
}

bool ScriptedKeyboard::key_waiting() {
  return next_ < keys_.keys.size() && keys_.typed_ahead[next_];
}

void ScriptedKeyboard::type_ahead(std::size_t n) {
  for (std::size_t i = next_; i < keys_.keys.size(); ++i) keys_.typed_ahead[i] = i - next_ < n;
}

void ScriptedKeyboard::add_keys(const std::string& keys) {
  keys_.keys += keys;
  keys_.typed_ahead.resize(keys_.keys.size(), false);
}

}  // namespace orvi_test
