#pragma once

#include <string>
#include <vector>

#include "core/limits.h"
#include "platform/keyboard.h"

namespace orvi_test {

/// Keys written compactly, with keys typed ahead marked anywhere in the
/// sequence: "$" is ESC, "#" rubout (127), "!" ^U, "^" followed by a letter
/// that control key (^O is 15), and "~" marks the key after it as typed
/// ahead: it is "waiting" when the editor looks. Every other byte is itself.
class MarkedKeyboard : public orvi::Keyboard {
 public:
  explicit MarkedKeyboard(const std::string& notation) {
    bool ahead = false;
    for (std::size_t i = 0; i < notation.size(); ++i) {
      const char ch = notation[i];
      if (ch == '~') {
        ahead = true;
        continue;
      }
      unsigned char key = static_cast<unsigned char>(ch);
      if (ch == '$') key = orvi::ESC;
      if (ch == '#') key = 127;
      if (ch == '!') key = 21;
      if (ch == '^' && i + 1 < notation.size())
        key = static_cast<unsigned char>(notation[++i] & 31);
      keys_.push_back(key);
      ahead_.push_back(ahead);
      ahead = false;
    }
  }
  int read_key() override { return next_ < keys_.size() ? keys_[next_++] : -1; }
  bool key_waiting() override { return next_ < keys_.size() && ahead_[next_]; }
  std::size_t keys_left() const { return keys_.size() - next_; }

 private:
  std::vector<unsigned char> keys_;
  std::vector<bool> ahead_;
  std::size_t next_ = 0;
};

}  // namespace orvi_test
