#include "interpreter/search.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/pages.h"

namespace orvi {

namespace {

// One character of the search string as a byte test: text byte t matches
// when (t | mask) == value. A capital letter matches itself and its small
// letter (the two bytes that differ only in bit 0x20); every other byte
// matches only itself.
struct ByteTest {
  unsigned char mask;
  unsigned char value;
};

ByteTest byte_test(unsigned char c) {
  const unsigned char f = fold(c);
  if (f >= 'A' && f <= 'Z') return {0x20, static_cast<unsigned char>(f | 0x20)};
  return {0, f};
}

// True when characters k + 1 to k + length - 1 match the rest of s.
bool rest_matches(const unsigned char* text, int k, const unsigned char* s, int length) {
  int i = 1;
  while (i < length && fold(text[k + i]) == fold(s[i])) ++i;
  return i == length;
}

#if defined(__SSE2__)

// The first position k in [from, last] where the whole string matches, or
// 0. Sixteen candidates at a time are tested on the string's first and
// last characters; only those that pass both are compared in full.
int find_match(const unsigned char* text, int from, int last, const unsigned char* s, int length) {
  const ByteTest first = byte_test(s[0]);
  const ByteTest final = byte_test(s[length - 1]);
  const __m128i first_mask = _mm_set1_epi8(static_cast<char>(first.mask));
  const __m128i first_value = _mm_set1_epi8(static_cast<char>(first.value));
  const __m128i final_mask = _mm_set1_epi8(static_cast<char>(final.mask));
  const __m128i final_value = _mm_set1_epi8(static_cast<char>(final.value));
  int k = from;
  // Every load stays within characters k to k + 15 + length - 1 <= z.
  for (; k + 15 <= last; k += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k + length - 1));
    const __m128i hit_a = _mm_cmpeq_epi8(_mm_or_si128(a, first_mask), first_value);
    const __m128i hit_b = _mm_cmpeq_epi8(_mm_or_si128(b, final_mask), final_value);
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hit_a, hit_b)));
    while (bits != 0) {
      const int candidate = k + __builtin_ctz(bits);
      if (rest_matches(text, candidate, s, length)) return candidate;
      bits &= bits - 1;
    }
  }
  for (; k <= last; ++k) {
    if ((text[k] | first.mask) == first.value && rest_matches(text, k, s, length)) return k;
  }
  return 0;
}

#else

// The first position k >= from (1-based) where character k is c, or 0.
int find_byte(const unsigned char* text, int from, int last, unsigned char c) {
  if (from > last) return 0;
  const void* hit = std::memchr(text + from, c, static_cast<std::size_t>(last - from + 1));
  return hit == nullptr ? 0 : static_cast<int>(static_cast<const unsigned char*>(hit) - text);
}

// The first position k in [from, last] where the whole string matches, or
// 0. Candidates are found by scanning for the first character in both
// cases.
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

#endif

}  // namespace

void search_buffer(TextBuffer& b, SearchString string) {
  if (string.length < 1) {
    b.pointer = 0;
    return;
  }
  // A match of `length` characters must start at or before this position.
  const int last = b.z - string.length + 1;
  b.pointer = find_match(b.text, b.pointer + 1, last, string.s, string.length);
}

void search_file(Editor& editor, SearchString string) {
  while (editor.buffer.z != 0) {
    search_buffer(editor.buffer, string);
    if (editor.buffer.pointer != 0) return;
    write_page(editor.buffer, editor.edit, editor.console);
  }
  editor.buffer.pointer = 0;
}

}  // namespace orvi
