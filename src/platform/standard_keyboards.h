#pragma once

#include "platform/keyboard.h"

namespace orvi {

/// Keys from a terminal in raw mode: one byte per key; "waiting" means a
/// byte can be read at once. A terminal set non-blocking is waited on. A
/// key read stops the editor while it is in the background, and the wait
/// gives RESUMED_AFTER_STOP when the editor goes on in the foreground.
class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd) : fd_(fd) {}
  int read_key() override;
  bool key_waiting() override;
  bool is_terminal() const override { return true; }

 private:
  int fd_;
};

/// Keys from a file or a pipe, read in order; no key is ever waiting. The
/// keys after the last one taken are left for whatever reads the same input
/// next (another edit of the same script): from a pipe or a device keys are
/// read one byte at a time; a regular file is read in blocks, and
/// give_back_unread_keys() sets its offset back to right after the last key
/// taken, as a signal that ends the program does (note_script_position).
/// An input set non-blocking is waited on, its flag left as it is.
class ScriptKeyboard : public Keyboard {
 public:
  explicit ScriptKeyboard(int fd) : fd_(fd) {}
  int read_key() override;
  bool key_waiting() override { return false; }
  /// Sets a script read in blocks back to right after the last key taken;
  /// does nothing for other inputs, or before the first key.
  void give_back_unread_keys();

 private:
  static constexpr long BLOCK = 64 * 1024;
  bool read_block();

  int fd_;
  int seekable_ = -1;           ///< -1 until the first read finds out
  long long block_offset_ = 0;  ///< where block_[0] is in the file
  unsigned char block_[BLOCK];
  long length_ = 0;
  long next_ = 0;
  bool ended_ = false;
  long long offset_after_last_key_ = -1;
};

}  // namespace orvi
