// search_buffer: the position of the first match after the pointer, with
// the letters a-z folded and every other byte matching only itself.

#include "interpreter/search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/limits.h"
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

// A match that ends at the last character is found, and none that would
// run beyond it, whatever the buffer's length is in sixteen-byte blocks.
TEST(SearchBuffer, AMatchEndingAtTheLastCharacterIsFoundAndNoneBeyondIt) {
  EditorHarness h("");
  for (int z = 1; z <= 70; ++z) {
    std::string text(static_cast<std::size_t>(z), 'x');
    text[z - 1] = 'N';
    EXPECT_EQ(search(h, text, 0, "xn"), z >= 2 ? z - 1 : 0) << z;
    EXPECT_EQ(search(h, text, 0, "nx"), 0) << z;
    EXPECT_EQ(search(h, text, 0, "n"), z) << z;
  }
}

// A string planted at every position of buffers up to four sixteen-byte
// blocks long, searched from before it, from its start and from just after
// that, with and without a near miss (first and last characters right, one
// in between wrong) in the characters before it.
TEST(SearchBuffer, FindsAPlantedStringAtEveryPositionAroundTheBlocks) {
  EditorHarness h("");
  const std::string planted = "AbCdE";  // in the text
  const std::string sought = "aBcDe";   // in the search string
  for (int z = 1; z <= 70; ++z) {
    for (int length = 1; length <= 5; ++length) {
      const std::string s = sought.substr(0, static_cast<std::size_t>(length));
      for (int k = 1; k + length - 1 <= z; ++k) {
        for (const bool near_miss : {false, true}) {
          std::string text(static_cast<std::size_t>(z), 'x');
          text.replace(static_cast<std::size_t>(k - 1), static_cast<std::size_t>(length),
                       planted.substr(0, static_cast<std::size_t>(length)));
          const int miss = k - length;
          if (near_miss) {
            if (length < 3 || miss < 1) continue;
            text.replace(static_cast<std::size_t>(miss - 1), static_cast<std::size_t>(length),
                         planted.substr(0, static_cast<std::size_t>(length)));
            text[static_cast<std::size_t>(miss)] = 'x';
          }
          for (const int pointer : {0, k - 1, k}) {
            EXPECT_EQ(search(h, text, pointer, s), pointer < k ? k : 0)
                << "z " << z << " length " << length << " at " << k << " pointer " << pointer
                << (near_miss ? " after a near miss" : "");
          }
        }
      }
    }
  }
}

// For random buffers, from empty to full, and strings of one to five
// characters, search_buffer finds exactly what the step-by-step search
// finds. The bytes are letters of both cases, CR and LF, the bytes that
// differ from a letter in bit 0x20 only ('@' and '`', '[' and '{'), and
// bytes of 128 and more, among them the letters with the top bit set; half
// the buffers take only a few of them, so that random strings often match.
// A string is random (search strings hold seven-bit keys, but the search
// must not rely on it), or taken from the text with its letters' case
// changed, or planted in the text near the end (also cut off by the end)
// or anywhere.
TEST(SearchBufferProperty, AgreesWithTheStepByStepSearch) {
  const std::string few = "aAbB\r\n\xc1\xe1\x8d{[";
  const std::string many = "aAbBnNeE@`[{zZ \r\n\xc1\xe1\xce\xee\x80\xff\x8d";
  std::mt19937 random(20261222);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  auto flip_case = [&](char& c) {
    if (pick(0, 1) == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 32;
  };
  EditorHarness h("");
  int found = 0;
  int missed = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string& bytes = round % 2 == 0 ? few : many;
    auto random_byte = [&] {
      return bytes[static_cast<std::size_t>(pick(0, static_cast<int>(bytes.size()) - 1))];
    };
    int z = pick(0, 40);
    if (round % 500 == 0) {
      z = orvi::BUFFER_SIZE;
    } else if (round % 50 == 0) {
      z = pick(0, orvi::BUFFER_SIZE);
    } else if (round % 10 == 0) {
      z = pick(0, 3000);
    }
    std::string text;
    for (int i = 0; i < z; ++i) text += random_byte();
    std::string s;
    const int length = pick(1, 5);
    const int way = z > 0 ? pick(0, 2) : 0;
    if (way == 0) {
      for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(random_byte());
        if (pick(0, 3) != 0) c &= 127;
        if (c == orvi::ESC) c = 'a';
        s += static_cast<char>(c);
      }
    } else if (way == 1) {
      s = text.substr(static_cast<std::size_t>(pick(0, z - 1)), static_cast<std::size_t>(length));
      for (char& c : s) flip_case(c);
    } else {
      for (int i = 0; i < length; ++i) s += random_byte();
      const int at = pick(0, 1) == 0 ? z - length : pick(0, z - 1);
      for (int i = 0; i < length && at + i < z; ++i) {
        if (at + i < 0) continue;
        char c = s[static_cast<std::size_t>(i)];
        flip_case(c);
        text[static_cast<std::size_t>(at + i)] = c;
      }
    }
    const int pointer = pick(0, z);
    const int want = reference_search(text, pointer, s);
    ASSERT_EQ(search(h, text, pointer, s), want) << "round " << round << " z " << z << " pointer "
                                                 << pointer << " string length " << s.size();
    (want == 0 ? missed : found) += 1;
  }
  // Both outcomes were exercised.
  EXPECT_GT(found, 3000);
  EXPECT_GT(missed, 3000);
}

}  // namespace
