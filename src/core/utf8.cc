#include "core/utf8.h"

namespace orvi {

int utf8_sequence_length(const unsigned char* s, long available) {
  if (available < 2) return 0;
  const unsigned char lead = s[0];
  int length;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;   // no overlong forms
    if (lead == 0xED) second_high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;   // no overlong forms
    if (lead == 0xF4) second_high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (available < length) return 0;
  if (s[1] < second_low || s[1] > second_high) return 0;
  for (int i = 2; i < length; ++i) {
    if (!is_utf8_continuation(s[i])) return 0;
  }
  return length;
}

long utf8_sequence_start(const unsigned char* s, long first, long last, long k) {
  if (k < first || k > last) return -1;
  // The only candidate is k itself or the nearest byte before k that is not
  // a continuation byte, at most three bytes back.
  long start = k;
  while (start > first && start > k - 3 && is_utf8_continuation(s[start])) --start;
  const int length = utf8_sequence_length(s + start, last - start + 1);
  return (length != 0 && start + length > k) ? start : -1;
}

}  // namespace orvi
