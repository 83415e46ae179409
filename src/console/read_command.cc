#include "console/read_command.h"

#include "core/char_columns.h"
#include "core/utf8.h"
#include "core/visible_form.h"

namespace orvi {

namespace {

constexpr unsigned char RUBOUT = 127;
constexpr unsigned char BACKSPACE = 8;
constexpr unsigned char CTRL_U = 21;

// A key other than ESC is stored only while it ends at COMMAND_SIZE - 3 or
// below; an ESC only while it goes to COMMAND_SIZE - 2 or below. So the last
// position always keeps its ESC and a full string can still be ended.
bool key_fits(const CommandBuffer& cmd, unsigned char key) {
  if (key == ESC) return cmd.command_length + 1 <= COMMAND_SIZE - 2;
  const int size = key == CR ? 2 : 1;
  return cmd.command_length + size <= COMMAND_SIZE - 3;
}

// The last carriage return at a position from `from` down to 1, or 0.
int last_cr_at_or_below(const CommandBuffer& cmd, int from) {
  for (int i = from; i >= 1; --i) {
    if (cmd.command[i] == CR) return i;
  }
  return 0;
}

// Kept keys count as waiting: they are discarded with the rest.
void start(Console& console, CommandBuffer& cmd, unsigned char& last_stored) {
  cmd.clear();
  last_stored = 0;
  console.discard_waiting_keys();
  console.print("*");
}

void erase_columns(Console& console, int columns) {
  for (int i = 0; i < columns; ++i) console.print("\b \b");
}

// Erases the echo of the lone byte at position len: a tab or a carriage
// return (by their low seven bits) by retyping the line, the rest by the
// columns their echo took.
void erase_byte(Console& console, const CommandBuffer& cmd, int len) {
  const unsigned char ch = cmd.command[len] & 127;
  if (ch == TAB || ch == CR) {
    if (ch == TAB) console.print("\n");
    const int from = last_cr_at_or_below(cmd, len - 1) + 1;
    for (int i = from; i <= len - 1; ++i) console.type_char(cmd.command[i]);
  } else if ((ch < 32 && ch != ESC) || ch == 127) {
    erase_columns(console, 2);  // a caret form
  } else {
    erase_columns(console, 1);  // ESC as "$", or the character itself
  }
}

// Removes the last stored character: the well-formed UTF-8 sequence that
// ends at command_length, else one byte, with the erase string or the
// retype of the line that its echo needs.
void rub_out(Console& console, CommandBuffer& cmd) {
  const int len = cmd.command_length;
  const long start = utf8_sequence_start(cmd.command, 1, len, len);
  int first = len;
  if (start < 0) {
    erase_byte(console, cmd, len);
  } else {
    first = static_cast<int>(start);
    const unsigned char* s = cmd.command + first;
    const int n = len - first + 1;
    erase_columns(console, is_encoded_c1(s, n) ? 3 : char_columns(utf8_code_point(s, n)));
  }
  for (int i = first; i <= len; ++i) cmd.command[i] = ESC;
  cmd.command_length = first - 1;
}

// The editor went on after a stop while the string was typed: it is shown
// again, as a message quotes typed characters, on a line of its own. The
// bytes still held, at its end, were not shown yet.
void show_again(Console& console, const CommandBuffer& cmd) {
  const int shown = cmd.command_length - console.held_count();
  console.print_keeping_held(
      "\n*" + quoted_form(cmd.command + 1, static_cast<std::size_t>(shown > 0 ? shown : 0)));
}

// ^U cuts back to the carriage return that ended the previous line; returns
// false when there is none and the string is to be discarded.
bool kill_line(Console& console, CommandBuffer& cmd) {
  if (cmd.command_length == 0) return false;
  const int q = last_cr_at_or_below(cmd, cmd.command_length - 1);
  if (q == 0) return false;
  for (int i = q + 1; i <= cmd.command_length; ++i) cmd.command[i] = ESC;
  cmd.command_length = q;
  console.type_char(CR);
  return true;
}

}  // namespace

bool read_command(Console& console, CommandBuffer& cmd) {
  unsigned char last_stored = 0;
  start(console, cmd, last_stored);
  for (;;) {
    const int k = console.read_key();
    if (k == RESUMED_AFTER_STOP) {
      show_again(console, cmd);
      continue;
    }
    if (k < 0) {
      // No key can come to complete the held bytes: they show as broken.
      console.show_held_bytes();
      return false;
    }
    if (k == FUNCTION_KEY) {
      console.print("\a");  // not stored, and not a key of the string
      continue;
    }
    const unsigned char key = static_cast<unsigned char>(k);
    if (last_stored == ESC && key == ESC) {
      console.print("$\n");
      return true;
    }
    if (key == RUBOUT || key == BACKSPACE) {
      if (cmd.command_length == 0) {
        console.print("\n");
        start(console, cmd, last_stored);
      } else {
        rub_out(console, cmd);
      }
      continue;
    }
    if (key == CTRL_U) {
      console.type_char(key);
      if (!kill_line(console, cmd)) {
        console.print("\n");
        start(console, cmd, last_stored);
      }
      continue;
    }
    if (!key_fits(cmd, key)) {
      console.refuse_key();
      continue;
    }
    console.type_char(key);
    cmd.command[++cmd.command_length] = key;
    last_stored = key;
    if (key == CR) cmd.command[++cmd.command_length] = LF;
  }
}

}  // namespace orvi
