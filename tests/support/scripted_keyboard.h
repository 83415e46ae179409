#pragma once

#include <cstddef>
#include <string>

#include "platform/keyboard.h"
#include "support/key_notation.h"

namespace orvi_test {

/// Keys from a script, for tests and the fuzz driver. A key marked as typed
/// ahead is "waiting" when the editor looks (key_waiting() is true while it
/// is next); the others arrive only when awaited. After the last key,
/// read_key() gives -1, the end of the input.
class ScriptedKeyboard : public orvi::Keyboard {
 public:
  /// The keys as they are; the first `typed_ahead` of them count as typed
  /// ahead.
  explicit ScriptedKeyboard(const std::string& keys = "", std::size_t typed_ahead = 0);
  /// Keys with a mark for each (marked_keys() reads the notation).
  explicit ScriptedKeyboard(MarkedKeys keys) : keys_(std::move(keys)) {}

  int read_key() override;
  bool key_waiting() override;
  /// Whether the keys count as a terminal's (then the console decodes
  /// function keys); by default they are a script's.
  bool is_terminal() const override { return terminal_; }
  void set_terminal(bool terminal) { terminal_ = terminal; }

  /// The next n keys count as typed ahead, and the ones after them not.
  void type_ahead(std::size_t n);
  /// Puts keys after the last one, none of them typed ahead.
  void add_keys(const std::string& keys);
  std::size_t keys_read() const { return next_; }
  std::size_t keys_left() const { return keys_.keys.size() - next_; }

 private:
  MarkedKeys keys_;
  std::size_t next_ = 0;
  bool terminal_ = false;
};

}  // namespace orvi_test
