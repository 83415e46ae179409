// search_buffer: the position of the first match after the pointer, with
// the letters a-z folded and every other byte matching only itself.

#include "interpreter/search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/case_name.h"
#include "support/editor_harness.h"
#include "support/search_model.h"

namespace {

using orvi_test::EditorHarness;
using orvi_test::reference_search;

// Runs search_buffer for `s` on `text` from `pointer`; returns the pointer
// it leaves (the match's first position, or 0).
int search(EditorHarness& h, const std::string& text, int pointer, const std::string& s) {
  h.set_buffer(text, pointer);
  orvi::search_buffer(h.editor().buffer, {reinterpret_cast<const unsigned char*>(s.data()),
                                          static_cast<int>(s.size())});
  EXPECT_EQ(h.buffer(), text);
  return h.pointer();
}

struct SearchCase {
  const char* name;
  std::string text;
  int pointer;
  std::string s;
  int want;  ///< the match's first position, or 0
};

std::ostream& operator<<(std::ostream& os, const SearchCase& c) { return os << c.name; }

class SearchBuffer : public testing::TestWithParam<SearchCase> {};

TEST_P(SearchBuffer, FindsTheFirstMatchAfterThePointer) {
  const SearchCase& c = GetParam();
  EditorHarness h("");
  EXPECT_EQ(search(h, c.text, c.pointer, c.s), c.want);
  EXPECT_EQ(reference_search(c.text, c.pointer, c.s), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchBuffer,
    testing::Values(
        SearchCase{"RightAfterThePointer", "abcabc", 3, "ab", 4},
        SearchCase{"StartBeforeThePointerIsSkipped", "abcabc", 1, "ab", 4},
        SearchCase{"FromTheStart", "abc", 0, "a", 1}, SearchCase{"EndsAtZ", "xyab", 0, "ab", 3},
        SearchCase{"PrefixAtTheEndIsNoMatch", "xxab", 0, "abc", 0},
        SearchCase{"LongerThanTheBuffer", "ab", 0, "abc", 0},
        SearchCase{"PointerAtZ", "abc", 3, "c", 0}, SearchCase{"EmptyBuffer", "", 0, "a", 0},
        SearchCase{"FailedCandidateThenMatch", "aab", 0, "ab", 2},
        SearchCase{"BothCasesOfTheFirstLetter", "AxaXay", 0, "ay", 5},
        SearchCase{"UpperStringLowerText", "xyz", 0, "YZ", 2},
        SearchCase{"NonLetterFirst", "a1b1c", 0, "1C", 4},
        SearchCase{"CrLfInside", "ab\r\ncd", 0, "\r\nc", 3},
        SearchCase{"HighByteOnlyItself",
                   "\xc1\xe1"
                   "a",
                   0, "A", 3},
        SearchCase{"HighByteInTheString", "a\xc1\xe1", 0, "\xe1", 3},
        SearchCase{"AtSignIsNoBacktick", "`@", 0, "@", 2},
        SearchCase{"NulIsAnOrdinaryByte", std::string("a\0b", 3), 0, std::string("\0b", 2), 2}),
    orvi_test::CaseName());

// For random buffers and strings over a small alphabet (letters of both
// cases, CR, LF, bytes of 128 and more, and bytes that differ from a
// letter by 32), search_buffer finds exactly what the loop finds.
TEST(SearchBufferProperty, AgreesWithTheStepByStepLoop) {
  const unsigned char alphabet[] = {'a', 'A', 'b', 'B', '\r', '\n', 0xc1, 0xe1, 0x8d, '{', '['};
  std::mt19937 random(20261222);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  auto random_text = [&](int length) {
    std::string t;
    for (int i = 0; i < length; ++i) t += static_cast<char>(alphabet[pick(0, 10)]);
    return t;
  };
  EditorHarness h("");
  int found = 0;
  int missed = 0;
  for (int round = 0; round < 20000; ++round) {
    const int length = round % 100 == 0 ? pick(0, 3000) : pick(0, 30);
    const std::string text = random_text(length);
    const int pointer = pick(0, length);
    std::string s = random_text(pick(1, 4));
    // Often take the string from the text, with its letters' case changed.
    if (length > 0 && pick(0, 1) == 0) {
      const int from = pick(0, length - 1);
      s = text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(pick(1, 4)));
      for (char& c : s) {
        if (pick(0, 1) == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 32;
      }
    }
    const int want = reference_search(text, pointer, s);
    const int got = search(h, text, pointer, s);
    ASSERT_EQ(got, want) << "round " << round << " pointer " << pointer << " string length "
                         << s.size() << " text length " << length;
    (want == 0 ? missed : found) += 1;
  }
  // Both outcomes were exercised.
  EXPECT_GT(found, 1000);
  EXPECT_GT(missed, 1000);
}

}  // namespace
