// The scan for targets with SSE2: sixteen candidates at a time are tested
// on the string's first and last characters, and only those that pass both
// are compared in full.

#include <emmintrin.h>

#include "interpreter/search_match.h"

namespace orvi {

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

}  // namespace orvi
