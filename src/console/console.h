#pragma once

#include <cstddef>

#include "platform/keyboard.h"

namespace orvi {

/// The console: keys in, visible text out. Output is collected here and is
/// handed to the sink before any key is read or tested, and by flush().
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

  char pending[OUTPUT_CAPACITY];
  std::size_t pending_length = 0;

  /// Prints bytes as they are, never suppressed.
  void print(const char* data, std::size_t size);
  void print(const char* text);
  void print_char(char c) {
    if (pending_length == OUTPUT_CAPACITY) flush();
    pending[pending_length++] = c;
  }
  void flush();

  int read_key() {
    flush();
    return keyboard.read_key();
  }
  bool key_waiting() {
    flush();
    return keyboard.key_waiting();
  }
};

}  // namespace orvi
