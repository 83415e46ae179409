#include "core/utf8.h"

namespace orvi {

namespace {

// The length of the sequences that `lead` starts, and the range its second
// byte must lie in; false when `lead` starts none.
bool lead_byte(unsigned char lead, int& length, unsigned char& second_low,
               unsigned char& second_high) {
  second_low = 0x80;
  second_high = 0xBF;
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
    return false;
  }
  return true;
}

// The length of the sequences that s[0] starts when the first n bytes, up
// to that length, can be the start of one of them; else 0.
int agreed_length(const unsigned char* s, long n) {
  int length;
  unsigned char second_low;
  unsigned char second_high;
  if (!lead_byte(s[0], length, second_low, second_high)) return 0;
  if (n >= 2 && (s[1] < second_low || s[1] > second_high)) return 0;
  for (long i = 2; i < n && i < length; ++i) {
    if (!is_utf8_continuation(s[i])) return 0;
  }
  return length;
}

}  // namespace

Utf8Prefix utf8_prefix(const unsigned char* s, int n) {
  if (n < 1) return Utf8Prefix::none;
  const int length = agreed_length(s, n);
  if (length == 0 || n > length) return Utf8Prefix::none;
  return n == length ? Utf8Prefix::complete : Utf8Prefix::partial;
}

int utf8_sequence_length(const unsigned char* s, long available) {
  if (available < 2) return 0;
  const int length = agreed_length(s, available);
  return available >= length ? length : 0;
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

long utf8_code_point(const unsigned char* s, int n) {
  static const unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  long cp = s[0] & lead_bits[n];
  for (int i = 1; i < n; ++i) cp = (cp << 6) | (s[i] & 0x3F);
  return cp;
}

}  // namespace orvi
