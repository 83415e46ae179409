#include "console/type_char.h"

#include "core/limits.h"

namespace orvi {

namespace {

constexpr unsigned char CTRL_O = 15;

// After a new line or a tab the user may stop the rest of the typeout.
void check_for_ctrl_o(Console& console, unsigned char ch) {
  console.last_typed = ch;
  if (!console.key_waiting()) return;
  const int key = console.read_key();
  if (key >= 0 && (key & 127) == CTRL_O) {
    console.typeout_suppressed = true;
    console.print("^O\n");
  }
}

}  // namespace

void type_char(Console& console, unsigned char c) {
  if (console.typeout_suppressed) return;
  const unsigned char ch = c & 127;
  if (ch == ESC) {
    console.print_char('$');
    console.last_typed = '$';
    return;
  }
  if (ch < 32 || ch == 127) {
    switch (ch) {
      case LF:
        if (console.last_typed == CR) {
          console.last_typed = LF;
          return;
        }
        console.print_char('\n');
        break;
      case CR:
        console.print_char('\n');
        break;
      case TAB:
        console.print_char('\t');
        break;
      default:
        console.print_char('^');
        console.print_char(static_cast<char>(ch + 64));
        console.last_typed = static_cast<unsigned char>(ch + 64);
        return;
    }
    check_for_ctrl_o(console, ch);
    return;
  }
  console.print_char(static_cast<char>(ch));
  console.last_typed = ch;
}

}  // namespace orvi
