#include "console/console.h"

#include <cstring>

namespace orvi {

namespace {

constexpr int CTRL_O = 15;

}  // namespace

void Console::begin_command_string() {
  typeout_suppressed_ = false;
  keep_checked_keys_ = true;
}

void Console::begin_typeout() { keep_checked_keys_ = false; }

void Console::type_char(unsigned char c) {
  if (typeout_suppressed_) return;
  feed_visible(held_, last_typed_, c, [this](const Shown& shown) { return show(shown); });
}

void Console::show_held_bytes() {
  if (held_.count == 0) return;
  if (typeout_suppressed_) {
    held_.count = 0;
    return;
  }
  release_held(held_, last_typed_, [this](const Shown& shown) { return show(shown); });
}

// Prints one piece of a typeout; false once the typeout is stopped.
bool Console::show(const Shown& shown) {
  emit(shown.text, static_cast<std::size_t>(shown.length));
  if (shown.breaks) check_for_ctrl_o();
  return !typeout_suppressed_;
}

// After a new line or a tab the user may stop the rest of the typeout. The
// check reads the keyboard only, never the kept keys; with no room to keep
// it, the waiting key stays unread.
void Console::check_for_ctrl_o() {
  if (!keyboard_key_waiting()) return;
  if (keep_checked_keys_ && kept_full()) return;
  const int key = keyboard_read_key();
  if (key < 0) return;
  if (key == CTRL_O) {
    typeout_suppressed_ = true;
    print("^O\n");
  } else if (keep_checked_keys_) {
    keep(static_cast<unsigned char>(key));
  }
}

void Console::emit(const char* data, std::size_t size) {
  if (pending_length_ + size > OUTPUT_CAPACITY) {
    flush();
    if (size > OUTPUT_CAPACITY) {
      output_.write(data, size);
      return;
    }
  }
  std::memcpy(pending_ + pending_length_, data, size);
  pending_length_ += size;
}

void Console::print(const char* data, std::size_t size) {
  show_held_bytes();
  emit(data, size);
}

void Console::print(const char* text) { print(text, std::strlen(text)); }

void Console::flush() {
  if (pending_length_ == 0) return;
  output_.write(pending_, pending_length_);
  pending_length_ = 0;
}

int Console::read_key() {
  if (kept_count_ > 0) {
    const unsigned char key = kept_[kept_first_];
    kept_first_ = (kept_first_ + 1) % COMMAND_SIZE;
    --kept_count_;
    return key;
  }
  return keyboard_read_key();
}

bool Console::key_waiting() { return kept_count_ > 0 || keyboard_key_waiting(); }

void Console::discard_waiting_keys() {
  while (key_waiting()) {
    if (read_key() < 0) break;
  }
}

int Console::keyboard_read_key() {
  flush();
  return keyboard_.read_key();
}

bool Console::keyboard_key_waiting() {
  flush();
  return keyboard_.key_waiting();
}

void Console::keep(unsigned char key) {
  kept_[(kept_first_ + kept_count_) % COMMAND_SIZE] = key;
  ++kept_count_;
}

}  // namespace orvi
