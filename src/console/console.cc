#include "console/console.h"

#include <cstdio>
#include <cstring>

namespace orvi {

namespace {

constexpr int CTRL_O = 15;

constexpr long long PROGRESS_AFTER_MS = 1000;
constexpr long long PROGRESS_EVERY_MS = 250;
constexpr int PROGRESS_COLUMNS = 8;
constexpr char PROGRESS_ERASE[] = "\r      \r";

// A function key's sequence after its ESC, one byte at a time.
class FunctionKeySequence {
 public:
  enum class Step { more, complete, broken };

  Step take(unsigned char c) {
    switch (state_) {
      case State::after_esc:
        if (c == '[') return go(State::after_bracket);
        if (c == 'O') return go(State::after_o);
        return Step::broken;
      case State::after_bracket:
        // The Linux console's F1 to F5: "[[" and one byte.
        if (c == '[') return go(State::linux_console);
        return parameter_or_later(c);
      case State::parameters:
        return parameter_or_later(c);
      case State::intermediates:
        if (is_intermediate(c)) return Step::more;
        return is_final(c) ? Step::complete : Step::broken;
      case State::linux_console:
        return Step::complete;
      case State::after_o:
        return is_final(c) ? Step::complete : Step::broken;
    }
    return Step::broken;
  }

 private:
  enum class State { after_esc, after_bracket, parameters, intermediates, linux_console, after_o };

  static bool is_parameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
  static bool is_intermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
  static bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

  Step go(State state) {
    state_ = state;
    return Step::more;
  }
  Step parameter_or_later(unsigned char c) {
    if (is_parameter(c)) return go(State::parameters);
    if (is_intermediate(c)) return go(State::intermediates);
    return is_final(c) ? Step::complete : Step::broken;
  }

  State state_ = State::after_esc;
};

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
  if (progress_shown()) erase_progress();
  for (std::size_t i = size; i > 0; --i) {
    if (data[i - 1] == '\a') continue;  // a bell shows nothing
    at_line_start_ = data[i - 1] == '\n';
    break;
  }
  collect(data, size);
}

void Console::collect(const char* data, std::size_t size) {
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

void Console::print_keeping_held(const std::string& text) { emit(text.data(), text.size()); }

void Console::print_error(const char* message) {
  string_failed_ = true;
  print(message);
}

void Console::print_error(const std::string& message) {
  string_failed_ = true;
  print(message);
}

void Console::refuse_key() {
  string_failed_ = true;
  print("\a");
}

// The clock is read at each page, never by a timer; the terminal is asked
// only when the line is due.
void Console::page_moved(long long bytes_taken, long long input_size) {
  const long long now = terminal_.now_ms();
  if (!progress_timing_) {
    progress_timing_ = true;
    progress_start_ms_ = now;
    return;
  }
  if (now - progress_start_ms_ <= PROGRESS_AFTER_MS) return;
  // Output in between erases the line, but does not make it due sooner.
  if (progress_drawn_ && now - progress_drawn_ms_ < PROGRESS_EVERY_MS) return;
  if (!at_line_start_ || held_.count > 0) return;
  long long percent = input_size > 0 ? bytes_taken * 100 / input_size : 0;
  if (percent > 99) percent = 99;
  if (percent < 0) percent = 0;
  if (percent == progress_percent_) return;
  if (terminal_.foreground_columns() < PROGRESS_COLUMNS) return;
  char line[16];
  const int length = std::snprintf(line, sizeof line, "\r[%3d%%]", static_cast<int>(percent));
  // Told before it goes out, at the start of a line: an erase too many
  // erases nothing there.
  flush();
  terminal_.progress_line_shown(true);
  // Collected as it is: the line is not output that would erase it.
  collect(line, static_cast<std::size_t>(length));
  flush();
  progress_percent_ = static_cast<int>(percent);
  progress_drawn_ = true;
  progress_drawn_ms_ = now;
}

void Console::end_command() {
  if (progress_shown()) erase_progress();
  progress_timing_ = false;
  progress_drawn_ = false;
}

// The erase goes out at once, on its own: until it has, a signal that ends
// the program erases the line itself, and nothing else is out yet that it
// could erase.
void Console::erase_progress() {
  progress_percent_ = -1;
  collect(PROGRESS_ERASE, sizeof PROGRESS_ERASE - 1);
  flush();
  terminal_.progress_line_shown(false);
}

void Console::flush() {
  if (pending_length_ == 0) return;
  output_.write(pending_, pending_length_);
  pending_length_ = 0;
}

int Console::read_key() {
  if (resumed_) {
    resumed_ = false;
    return RESUMED_AFTER_STOP;
  }
  const bool after_pause = after_pause_;
  const bool from_keyboard = kept_count_ == 0 && !input_ended_;
  const int key = take_key();
  if (key == ESC && from_keyboard && after_pause && keyboard_.is_terminal() &&
      keyboard_key_waiting()) {
    return read_function_key();
  }
  return key;
}

// The next key as it is, kept keys first; at a terminal, notes whether
// another is waiting right after it.
int Console::take_key() {
  int key;
  if (kept_count_ > 0) {
    key = kept_[kept_first_];
    kept_first_ = (kept_first_ + 1) % COMMAND_SIZE;
    --kept_count_;
  } else if (input_ended_) {
    return -1;
  } else {
    key = keyboard_read_key();
  }
  if (key >= 0 && keyboard_.is_terminal()) after_pause_ = !key_waiting();
  return key;
}

// After an ESC that starts a sequence: the bytes read are kept as they
// come, and dropped when they complete one. The kept keys were none, so a
// sequence can be as long as they can hold.
int Console::read_function_key() {
  FunctionKeySequence sequence;
  int read = 0;
  for (;;) {
    if (kept_full() || !keyboard_key_waiting()) break;
    const int key = keyboard_read_key();
    if (key == RESUMED_AFTER_STOP) {
      resumed_ = true;
      break;
    }
    if (key < 0) {
      input_ended_ = true;
      break;
    }
    keep(static_cast<unsigned char>(key));
    ++read;
    const FunctionKeySequence::Step step = sequence.take(static_cast<unsigned char>(key));
    if (step == FunctionKeySequence::Step::broken) break;
    if (step == FunctionKeySequence::Step::complete) {
      kept_count_ -= read;
      after_pause_ = !key_waiting();
      return FUNCTION_KEY;
    }
  }
  after_pause_ = !key_waiting();
  return ESC;
}

bool Console::key_waiting() { return kept_count_ > 0 || keyboard_key_waiting(); }

void Console::discard_waiting_keys() {
  while (key_waiting()) {
    if (take_key() < 0) break;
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
