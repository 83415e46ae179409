#pragma once

#include <cstddef>
#include <string>

#include "core/limits.h"
#include "core/visible_form.h"
#include "platform/console_output.h"
#include "platform/keyboard.h"

namespace orvi {

/// The console: keys in, the editor's visible form of text out. It keeps
/// what the console remembers from one character to the next: the last
/// character shown, the bytes held while they may still become a UTF-8
/// sequence, whether ^O has stopped the typeout, and the keys kept from
/// the ^O check while a command string is typed.
///
/// Output is collected and handed to the sink before any key is read or
/// tested, and by flush(); held bytes are not output until they are shown.
class Console {
 public:
  static constexpr std::size_t OUTPUT_CAPACITY = 64 * 1024;

  /// A fresh console is at the start of a command string.
  Console(Keyboard& keys, OutputSink& sink) : keyboard_(keys), output_(sink) {}
  ~Console() { flush(); }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  /// A command string begins: what ^O stopped is shown again, and a key
  /// that the check after a new line or a tab reads, and that is not ^O, is
  /// kept for read_key instead of lost.
  void begin_command_string();
  /// A typeout (T, V, HT) begins: a key that the check reads, and that is
  /// not ^O, is discarded. end_typeout() shows the bytes still held.
  void begin_typeout();
  void end_typeout() { show_held_bytes(); }

  /// Shows byte c in the visible form. Bytes that may still become a
  /// well-formed UTF-8 sequence are held; a completed sequence from U+00A0
  /// up is shown as it is, an encoded C1 control as "B" and a caret form.
  /// Any other byte, and each byte of a broken sequence, shows by its low
  /// seven bits: control characters as a caret and the character 64
  /// higher, ESC as "$", a CR LF pair as one new line. After a new line or
  /// a tab one waiting key is read from the keyboard: ^O there stops all
  /// further typeout until the next command string; any other key is kept
  /// or discarded as begun above. Nothing is shown once ^O has stopped it.
  void type_char(unsigned char c);
  /// Shows the held bytes, as a broken sequence, and forgets them.
  void show_held_bytes();
  /// True once ^O has stopped the typeout of this command string.
  bool typeout_suppressed() const { return typeout_suppressed_; }
  /// The last character type_char showed, after its translation.
  unsigned char last_typed() const { return last_typed_; }
  /// The number of bytes held.
  int held_count() const { return held_.count; }

  /// Prints bytes as they are, never suppressed: a direct print. The held
  /// bytes are shown first.
  void print(const char* data, std::size_t size);
  void print(const char* text);
  void print(const std::string& text) { print(text.data(), text.size()); }
  /// Prints bytes as they are, never suppressed, leaving the held bytes
  /// held: they are shown when their sequence ends.
  void print_keeping_held(const std::string& text) { emit(text.data(), text.size()); }
  /// Hands what was collected to the sink.
  void flush();
  /// The bytes collected and not yet handed on.
  std::size_t collected() const { return pending_length_; }

  /// The next key: a kept key first, else one from the keyboard (waiting
  /// for it), -1 once the keyboard's input has ended, or
  /// RESUMED_AFTER_STOP when the editor went on after a stop meanwhile.
  int read_key();
  /// True when a kept key or a key from the keyboard can be read at once.
  bool key_waiting();
  /// Reads and drops every key that can be read at once, kept keys first.
  void discard_waiting_keys();

 private:
  void emit(const char* data, std::size_t size);
  bool show(const Shown& shown);
  void check_for_ctrl_o();
  int keyboard_read_key();
  bool keyboard_key_waiting();
  void keep(unsigned char key);
  bool kept_full() const { return kept_count_ == COMMAND_SIZE; }

  Keyboard& keyboard_;
  OutputSink& output_;

  unsigned char last_typed_ = 0;
  bool typeout_suppressed_ = false;
  HeldBytes held_;
  /// Whether a key the ^O check reads is kept (a command string is being
  /// typed) or discarded (a typeout).
  bool keep_checked_keys_ = true;
  /// Kept keys, oldest first, in a ring of COMMAND_SIZE.
  unsigned char kept_[COMMAND_SIZE];
  int kept_first_ = 0;
  int kept_count_ = 0;

  char pending_[OUTPUT_CAPACITY];
  std::size_t pending_length_ = 0;
};

}  // namespace orvi
