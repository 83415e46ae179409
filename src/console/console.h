#pragma once

#include <cstddef>
#include <string>

#include "core/limits.h"
#include "core/visible_form.h"
#include "platform/console_output.h"
#include "platform/console_terminal.h"
#include "platform/keyboard.h"

namespace orvi {

/// What read_key gives for a function key (an arrow key, Home, F1, ...):
/// its whole sequence is one key, which no command string stores.
inline constexpr int FUNCTION_KEY = 256;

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

  /// A fresh console is at the start of a command string. `terminal` tells
  /// where the output shows and keeps the time for the progress line.
  Console(Keyboard& keys, OutputSink& sink, ConsoleTerminal& terminal = no_console_terminal())
      : keyboard_(keys), output_(sink), terminal_(terminal) {}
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
  void print_keeping_held(const std::string& text);
  /// Prints an error message of the commands: the command string it
  /// belongs to has failed.
  void print_error(const char* message);
  void print_error(const std::string& message);
  /// Prints the bell in place of a key that the command string has no room
  /// for: the string has failed.
  void refuse_key();
  /// True once a command string of this edit has failed.
  bool string_failed() const { return string_failed_; }

  /// A page of a regular input moves, with bytes_taken of its input_size
  /// bytes taken into pages so far. Once one command has moved pages for more than a
  /// second by the terminal's clock, and while the console is a terminal
  /// of 8 columns or more whose foreground the editor has, and the last
  /// character shown ended a line, the line "[ 37%]" shows the share read
  /// (at most 99 %), updated at most four times a second. It is erased
  /// before anything else is printed. The terminal is told while the line
  /// may be on the screen.
  void page_moved(long long bytes_taken, long long input_size);
  /// A command has ended: its progress line is erased, and the next
  /// command's pages are timed from its first.
  void end_command();

  /// Hands what was collected to the sink.
  void flush();
  /// The bytes collected and not yet handed on.
  std::size_t collected() const { return pending_length_; }

  /// The next key: a kept key first, else one from the keyboard (waiting
  /// for it), -1 once the keyboard's input has ended, or
  /// RESUMED_AFTER_STOP when the editor went on after a stop meanwhile
  /// (no key was read). At a terminal an
  /// ESC from the keyboard that came after a pause (no key was waiting
  /// right after the key before it was taken; the first key counts as
  /// after one), with its next byte waiting, starts a function key's
  /// sequence: "[", bytes 0x30 to 0x3F, bytes 0x20 to 0x2F and a final
  /// byte 0x40 to 0x7E; "[[" and one byte; or "O" and a final byte. Its
  /// bytes are read while they wait, and the whole sequence gives
  /// FUNCTION_KEY. When a byte that would go on with it is not waiting, or
  /// cannot go on with it, the ESC is given and the bytes read after it
  /// are kept, in order: they count as waiting. Kept keys count as
  /// waiting too, and never start a sequence.
  int read_key();
  /// True when read_key decodes function keys: the keyboard is a
  /// terminal's.
  bool keys_from_terminal() const { return keyboard_.is_terminal(); }
  /// True when a kept key or a key from the keyboard can be read at once.
  bool key_waiting();
  /// Reads and drops every key that can be read at once, kept keys first.
  void discard_waiting_keys();

 private:
  void emit(const char* data, std::size_t size);
  void collect(const char* data, std::size_t size);
  bool show(const Shown& shown);
  void check_for_ctrl_o();
  int keyboard_read_key();
  bool keyboard_key_waiting();
  void keep(unsigned char key);
  bool kept_full() const { return kept_count_ == COMMAND_SIZE; }
  int take_key();
  int read_function_key();
  void erase_progress();
  bool progress_shown() const { return progress_percent_ >= 0; }

  Keyboard& keyboard_;
  OutputSink& output_;
  ConsoleTerminal& terminal_;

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
  /// No key was waiting right after the last key was taken (at a terminal).
  bool after_pause_ = true;
  /// The keyboard's input ended inside a sequence: read_key gives -1 once
  /// the kept keys are taken.
  bool input_ended_ = false;
  /// The editor went on after a stop while a sequence was read: read_key
  /// tells so after the ESC.
  bool resumed_ = false;

  bool string_failed_ = false;

  /// The last character output, bells aside, was a new line (or nothing
  /// has been output yet).
  bool at_line_start_ = true;
  /// The command's first page moved at progress_start_ms_.
  bool progress_timing_ = false;
  long long progress_start_ms_ = 0;
  /// The share the progress line on the screen shows; -1 while none is.
  int progress_percent_ = -1;
  /// The command last drew the line at progress_drawn_ms_.
  bool progress_drawn_ = false;
  long long progress_drawn_ms_ = 0;

  char pending_[OUTPUT_CAPACITY];
  std::size_t pending_length_ = 0;
};

}  // namespace orvi
