#include "console/type_char.h"

#include "core/visible_form.h"

namespace orvi {

namespace {

constexpr int CTRL_O = 15;

// After a new line or a tab the user may stop the rest of the typeout. The
// check reads the keyboard only, never the kept keys.
void check_for_ctrl_o(Console& console) {
  if (!console.keyboard_key_waiting()) return;
  if (console.keep_checked_keys && console.kept_full()) return;  // the key stays unread
  const int key = console.keyboard_read_key();
  if (key < 0) return;
  if (key == CTRL_O) {
    console.typeout_suppressed = true;
    console.print("^O\n");
  } else if (console.keep_checked_keys) {
    console.keep(static_cast<unsigned char>(key));
  }
}

// Prints one piece; false once the typeout is suppressed.
bool show(Console& console, const Shown& shown) {
  console.emit(shown.text, static_cast<std::size_t>(shown.length));
  if (shown.breaks) check_for_ctrl_o(console);
  return !console.typeout_suppressed;
}

}  // namespace

void type_char(Console& console, unsigned char c) {
  if (console.typeout_suppressed) return;
  feed_visible(console.held, console.last_typed, c,
               [&console](const Shown& shown) { return show(console, shown); });
}

void release_held_bytes(Console& console) {
  if (console.held.count == 0) return;
  if (console.typeout_suppressed) {
    console.held.count = 0;
    return;
  }
  release_held(console.held, console.last_typed,
               [&console](const Shown& shown) { return show(console, shown); });
}

}  // namespace orvi
