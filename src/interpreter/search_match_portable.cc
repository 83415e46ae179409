// The scan for any target: candidates are found by scanning for the
// string's first character in both cases with memchr.

#include <cstring>

#include "interpreter/search_match.h"

namespace orvi {

namespace {

// The first position k in [from, last] where character k is c, or 0.
int find_byte(const unsigned char* text, int from, int last, unsigned char c) {
  if (from > last) return 0;
  const void* hit = std::memchr(text + from, c, static_cast<std::size_t>(last - from + 1));
  return hit == nullptr ? 0 : static_cast<int>(static_cast<const unsigned char*>(hit) - text);
}

}  // namespace

int find_match(const unsigned char* text, int from, int last, const unsigned char* s, int length) {
  const ByteTest first = byte_test(s[0]);
  const unsigned char upper =
      first.mask ? static_cast<unsigned char>(first.value - 32) : first.value;
  const unsigned char lower = first.value;
  int next_upper = -1, next_lower = -1;  // -1: not yet searched
  for (int k = from; k <= last;) {
    if (next_upper < k && next_upper != 0) next_upper = find_byte(text, k, last, upper);
    if (upper != lower && next_lower < k && next_lower != 0)
      next_lower = find_byte(text, k, last, lower);
    if (upper == lower || next_lower == 0) {
      k = next_upper;
    } else if (next_upper == 0) {
      k = next_lower;
    } else {
      k = next_upper < next_lower ? next_upper : next_lower;
    }
    if (k == 0) break;
    if (rest_matches(text, k, s, length)) return k;
    ++k;
  }
  return 0;
}

}  // namespace orvi
