#pragma once

#include <cstddef>

#include "core/limits.h"
#include "core/visible_form.h"
#include "platform/keyboard.h"

namespace orvi {

/// The console: keys in, visible text out. Output is collected here and is
/// handed to the sink before any key is read or tested, and by flush();
/// bytes that type_char holds back are not output until they are shown.
struct Console {
  static constexpr std::size_t OUTPUT_CAPACITY = 64 * 1024;

  Console(Keyboard& keys, OutputSink& sink) : keyboard(keys), output(sink) {}
  ~Console() { flush(); }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Keyboard& keyboard;
  OutputSink& output;
  /// The last character type_char printed, after its translation.
  unsigned char last_typed = 0;
  /// Set by ^O in type_char; while set, type_char prints nothing.
  bool typeout_suppressed = false;
  /// Bytes type_char holds while they may still become a UTF-8 sequence.
  HeldBytes held;
  /// While set (a command string is being read), a key that type_char's
  /// check reads and that is not ^O is kept instead of lost.
  bool keep_checked_keys = false;

  char pending[OUTPUT_CAPACITY];
  std::size_t pending_length = 0;

  /// Prints bytes as they are, never suppressed: a direct print. The held
  /// bytes are shown first.
  void print(const char* data, std::size_t size);
  void print(const char* text);
  /// Adds bytes to the output as they are; for type_char's own output.
  void emit(const char* data, std::size_t size);
  void flush();

  /// The next key: a kept key first, else one from the keyboard (waiting
  /// for it), or -1 once the keyboard's input has ended.
  int read_key();
  /// True when a kept key or a key from the keyboard can be read at once.
  bool key_waiting();
  int keyboard_read_key() {
    flush();
    return keyboard.read_key();
  }
  bool keyboard_key_waiting() {
    flush();
    return keyboard.key_waiting();
  }

  /// Kept keys, oldest first; at most COMMAND_SIZE of them.
  void keep(unsigned char key);
  bool kept_full() const { return kept_count_ == COMMAND_SIZE; }

 private:
  unsigned char kept_[COMMAND_SIZE];
  int kept_first_ = 0;
  int kept_count_ = 0;
};

}  // namespace orvi
