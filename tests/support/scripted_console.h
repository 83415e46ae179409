#pragma once

#include <string>

#include "platform/keyboard.h"

namespace orvi_test {

/// Keys from a string. Keys are "waiting" only up to a mark: the keys
/// before `typed_ahead` count as typed ahead of the program (key_waiting()
/// is true for them), the rest arrive only when awaited.
class ScriptedKeyboard : public orvi::Keyboard {
 public:
  explicit ScriptedKeyboard(std::string keys, std::size_t typed_ahead = 0)
      : keys_(std::move(keys)), typed_ahead_(typed_ahead) {}
  int read_key() override;
  bool key_waiting() override { return next_ < typed_ahead_ && next_ < keys_.size(); }
  /// Makes the next n keys count as typed ahead.
  void type_ahead(std::size_t n) { typed_ahead_ = next_ + n; }
  std::size_t keys_read() const { return next_; }

 private:
  std::string keys_;
  std::size_t typed_ahead_;
  std::size_t next_ = 0;
};

/// Collects console output; counts the writes that reach it.
class CapturedOutput : public orvi::OutputSink {
 public:
  void write(const char* data, unsigned long size) override {
    text.append(data, size);
    ++writes;
  }
  std::string text;
  int writes = 0;
};

}  // namespace orvi_test
