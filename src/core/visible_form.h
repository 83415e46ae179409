#pragma once

#include <cstddef>
#include <string>

#include "core/utf8.h"

namespace orvi {

/// The console's output for one character: at most four bytes.
struct Shown {
  char text[4];
  int length = 0;
  /// A new line or a tab: after it the user may stop a typeout.
  bool breaks = false;
};

/// How byte c shows on its own, by its low seven bits: ESC as "$", other
/// control characters as a caret and the character 64 higher (127 as a
/// caret and the byte 191), a carriage return as a new line, a line feed as
/// a new line unless it follows a carriage return. `last_typed` is the last
/// character shown, after its translation; it is read and updated.
Shown seven_bit_form(unsigned char c, unsigned char& last_typed);

/// True when the well-formed sequence of n bytes at s is an encoded C1
/// control (C2 80 to C2 9F), which shows as "B" and a caret form.
inline bool is_encoded_c1(const unsigned char* s, int n) {
  return n == 2 && s[0] == 0xC2 && s[1] < 0xA0;
}

/// How the well-formed sequence of n bytes at s shows: from U+00A0 up as it
/// is, leaving last_typed its last byte; an encoded C1 control (C2 80 to
/// C2 9F) as "B" and the caret form of its second byte's low seven bits.
Shown sequence_form(const unsigned char* s, int n, unsigned char& last_typed);

/// Bytes held back from the console while they may still become a
/// well-formed sequence: at most three, and one more while it is judged.
struct HeldBytes {
  unsigned char bytes[4];
  int count = 0;
};

/// Shows the held bytes one by one in their seven-bit form and empties
/// them. show(const Shown&) prints a piece and returns false when nothing
/// more is to be shown (a typeout was stopped).
template <class Show>
bool release_held(HeldBytes& held, unsigned char& last_typed, Show&& show) {
  const HeldBytes bytes = held;
  held.count = 0;
  for (int i = 0; i < bytes.count; ++i) {
    if (!show(seven_bit_form(bytes.bytes[i], last_typed))) return false;
  }
  return true;
}

/// Feeds byte c to the console's visible form: a byte that may start or
/// go on with a well-formed sequence is held; a completed sequence is shown
/// whole; held bytes that c breaks are shown one by one before c.
template <class Show>
void feed_visible(HeldBytes& held, unsigned char& last_typed, unsigned char c, Show&& show) {
  if (held.count > 0) {
    held.bytes[held.count] = c;
    switch (utf8_prefix(held.bytes, held.count + 1)) {
      case Utf8Prefix::partial:
        ++held.count;
        return;
      case Utf8Prefix::complete: {
        const int n = held.count + 1;
        held.count = 0;
        show(sequence_form(held.bytes, n, last_typed));
        return;
      }
      case Utf8Prefix::none:
        if (!release_held(held, last_typed, show)) return;
        break;
    }
  }
  // An ASCII byte never starts a sequence.
  if (c >= 0x80 && utf8_prefix(&c, 1) == Utf8Prefix::partial) {
    held.bytes[0] = c;
    held.count = 1;
    return;
  }
  show(seven_bit_form(c, last_typed));
}

/// Typed characters quoted in a message: shown as the console shows them
/// from a fresh start (a CR LF as one new line, a cut sequence byte by
/// byte), so no raw control byte reaches the terminal.
std::string quoted_form(const unsigned char* s, std::size_t n);
inline std::string quoted_form(const std::string& s) {
  return quoted_form(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

}  // namespace orvi
