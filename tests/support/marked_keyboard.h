#pragma once

#include <string>

#include "platform/keyboard.h"
#include "support/key_notation.h"

namespace orvi_test {

/// Keys in the notation of marked_keys(): a key marked as typed ahead is
/// "waiting" when the editor looks; the others arrive only when awaited.
class MarkedKeyboard : public orvi::Keyboard {
 public:
  explicit MarkedKeyboard(const std::string& notation) : marked_(marked_keys(notation)) {}
  int read_key() override {
    return next_ < marked_.keys.size() ? static_cast<unsigned char>(marked_.keys[next_++]) : -1;
  }
  bool key_waiting() override { return next_ < marked_.keys.size() && marked_.typed_ahead[next_]; }
  std::size_t keys_left() const { return marked_.keys.size() - next_; }

 private:
  MarkedKeys marked_;
  std::size_t next_ = 0;
};

}  // namespace orvi_test
