/*
 * Turns bytes into the pieces the console prints. The caller's last_typed carries over from piece
 * to piece, which is how a line feed knows that a carriage return came before it. Quoting a string
 * runs the same steps with fresh state and collects the pieces.
 */
#include "core/visible_form.h"

#include "core/limits.h"

namespace orvi {

namespace {

void put(Shown& shown, unsigned char c) { shown.text[shown.length++] = static_cast<char>(c); }

void put_caret(Shown& shown, unsigned char ch, unsigned char& last_typed) {
  put(shown, '^');
  put(shown, static_cast<unsigned char>(ch + 64));
  last_typed = static_cast<unsigned char>(ch + 64);
}

}  // namespace

Shown seven_bit_form(unsigned char c, unsigned char& last_typed) {
  Shown shown;
  const unsigned char ch = c & 127;
  if (ch == ESC) {
    put(shown, '$');
    last_typed = '$';
  } else if (ch == LF && last_typed == CR) {
    // The CR already printed the new line, so the piece stays empty. Storing LF lets a further LF
    // print: CR LF LF gives two new lines.
    last_typed = LF;
  } else if (ch == LF || ch == CR || ch == TAB) {
    put(shown, ch == TAB ? '\t' : '\n');
    shown.breaks = true;
    last_typed = ch;
  } else if (ch < 32 || ch == 127) {
    put_caret(shown, ch, last_typed);
  } else {
    put(shown, ch);
    last_typed = ch;
  }
  return shown;
}

Shown sequence_form(const unsigned char* s, int n, unsigned char& last_typed) {
  Shown shown;
  if (is_encoded_c1(s, n)) {
    put(shown, 'B');
    // For C2 85, 85 hex & 127 is 5, so the piece is "B^E".
    put_caret(shown, s[1] & 127, last_typed);
    return shown;
  }
  for (int i = 0; i < n; ++i) put(shown, s[i]);
  last_typed = s[n - 1];
  return shown;
}

std::string quoted_form(const unsigned char* s, std::size_t n) {
  HeldBytes held;
  unsigned char last_typed = 0;
  std::string out;
  const auto show = [&out](const Shown& shown) {
    out.append(shown.text, static_cast<std::size_t>(shown.length));
    return true;
  };
  for (std::size_t i = 0; i < n; ++i) feed_visible(held, last_typed, s[i], show);
  // A string that ends inside a sequence leaves bytes held; without this call they would be
  // missing from the quote.
  release_held(held, last_typed, show);
  return out;
}

}  // namespace orvi
