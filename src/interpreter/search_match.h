#pragma once

// The scan at the heart of search_buffer. It has two implementations, of
// which the build links one: search_match_sse2.cc, which tests sixteen
// candidates at a time, where the target has SSE2, and
// search_match_portable.cc otherwise (or when ORVI_PORTABLE_SEARCH is on).

#include "core/limits.h"

namespace orvi {

/// The first position k in [from, last] where characters k to
/// k + length - 1 of text (text[k] is character k) match s, with the
/// letters a-z folded on both sides and every other byte matching only
/// itself; 0 when there is none. length >= 1, and last + length - 1 is at
/// most the last character that may be read.
int find_match(const unsigned char* text, int from, int last, const unsigned char* s, int length);

/// One character of the search string as a byte test: text byte t matches
/// when (t | mask) == value. A capital letter matches itself and its small
/// letter (the two bytes that differ only in bit 0x20); every other byte
/// matches only itself.
struct ByteTest {
  unsigned char mask;
  unsigned char value;
};

inline ByteTest byte_test(unsigned char c) {
  const unsigned char f = fold(c);
  if (f >= 'A' && f <= 'Z') return {0x20, static_cast<unsigned char>(f | 0x20)};
  return {0, f};
}

/// True when characters k + 1 to k + length - 1 match the rest of s.
inline bool rest_matches(const unsigned char* text, int k, const unsigned char* s, int length) {
  int i = 1;
  while (i < length && fold(text[k + i]) == fold(s[i])) ++i;
  return i == length;
}

}  // namespace orvi
