#pragma once

#include "platform/keyboard.h"

namespace orvi {

/// Keys from a terminal in raw mode: one byte per key; "waiting" means a
/// byte can be read at once.
class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd) : fd_(fd) {}
  int read_key() override;
  bool key_waiting() override;

 private:
  int fd_;
};

/// Keys from a file or a pipe, read in order; no key is ever waiting.
class ScriptKeyboard : public Keyboard {
 public:
  explicit ScriptKeyboard(int fd) : fd_(fd) {}
  int read_key() override;
  bool key_waiting() override { return false; }

 private:
  int fd_;
  unsigned char block_[4096];
  long length_ = 0;
  long next_ = 0;
  bool ended_ = false;
};

/// Console output to a descriptor (the error stream). A console that has
/// gone away loses its output; the edit goes on.
class DescriptorSink : public OutputSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  void write(const char* data, unsigned long size) override;

 private:
  int fd_;
};

}  // namespace orvi
