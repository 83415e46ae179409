#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orvi::utf8_code_point;
using orvi::utf8_prefix;
using orvi::utf8_sequence_length;
using orvi::utf8_sequence_start;
using orvi::Utf8Prefix;

const unsigned char* bytes_of(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

long length_of(const std::string& bytes) {
  return utf8_sequence_length(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<long>(bytes.size()));
}

TEST(Utf8, SequenceLengthFollowsTheWellFormedTable) {
  struct Case {
    std::string bytes;
    long length;
  } cases[] = {
      {"A", 0},
      {"\xC3\xA9", 2},          // é
      {"\xC2\xA0", 2},          // no-break space
      {"\xDF\xBF", 2},          // the last two-byte character
      {"\xC2\x8D", 2},          // an encoded C1 control is still well formed
      {"\xC1\xBF", 0},          // overlong
      {"\xC0\x80", 0},          // overlong
      {"\xE5\x8A\xA8", 3},      // 动
      {"\xE0\x9F\xBF", 0},      // overlong
      {"\xE0\xA0\x80", 3},      // the first three-byte character
      {"\xED\x9F\xBF", 3},      // below the surrogates
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xEE\x80\x80", 3},      // past the surrogates
      {"\xEF\xBC\x8D", 3},      // U+FF0D, the last lead byte of three
      {"\xEF\xBF\xBD", 3},      // U+FFFD
      {"\xF0\x90\x80\x80", 4},  // the first four-byte character
      {"\xF0\x9F\x98\x80", 4},  // an emoji
      {"\xF0\x8F\xBF\xBF", 0},  // overlong
      {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
      {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},  // never a lead byte
      {"\xE5\x8A", 0},          // cut short
      {"\xE5\x8A"
       "A",
       0},              // broken
      {"\x8D\x80", 0},  // a continuation byte leads nothing
  };
  for (const Case& c : cases) EXPECT_EQ(length_of(c.bytes), c.length) << c.bytes;
}

TEST(Utf8, SequenceStartFindsTheCoveringSequenceWithinTheRange) {
  // Bytes 1 to 8: 'a', C7 8D, E5 8A A8, 8D, 'b' (index 0 unused).
  const std::string text = std::string("?a") + "\xC7\x8D" + "\xE5\x8A\xA8" + "\x8D" + "b";
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const long expected[] = {-1, -1, 2, 2, 4, 4, 4, -1, -1};
  for (long k = 1; k <= 8; ++k) EXPECT_EQ(utf8_sequence_start(s, 1, 8, k), expected[k]) << k;
  // A sequence is judged on the range only: cut at byte 5, E5 8A is broken.
  EXPECT_EQ(utf8_sequence_start(s, 1, 5, 5), -1);
  EXPECT_EQ(utf8_sequence_start(s, 1, 5, 4), -1);
  // Starting inside a sequence, its continuation bytes belong to none.
  EXPECT_EQ(utf8_sequence_start(s, 3, 8, 3), -1);
}

TEST(Utf8, SequenceStartReachesBackOverAFourByteSequence) {
  // Bytes 1 to 6: 'a', F0 9F 98 80 (U+1F600), 'b'.
  const std::string text = std::string("?a") + "\xF0\x9F\x98\x80" + "b";
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const long expected[] = {-1, -1, 2, 2, 2, 2, -1};
  for (long k = 1; k <= 6; ++k) EXPECT_EQ(utf8_sequence_start(s, 1, 6, k), expected[k]) << k;
}

TEST(Utf8, PrefixTellsWhatTheBytesAreOnTheirWayTo) {
  struct Case {
    std::string bytes;
    Utf8Prefix prefix;
  } cases[] = {
      {"A", Utf8Prefix::none},
      {"\x80", Utf8Prefix::none},  // a continuation byte leads nothing
      {"\xC1", Utf8Prefix::none},  // only ever overlong
      {"\xF5", Utf8Prefix::none},  // never a lead byte
      {"\xC3", Utf8Prefix::partial},
      {"\xC3\xA9", Utf8Prefix::complete},
      {"\xC3"
       "A",
       Utf8Prefix::none},
      {"\xC3\xA9\x80", Utf8Prefix::none},  // longer than its lead allows
      {"\xE0", Utf8Prefix::partial},
      {"\xE0\x9F", Utf8Prefix::none},  // on the way to an overlong form
      {"\xE0\xA0", Utf8Prefix::partial},
      {"\xE5\x8A\xA8", Utf8Prefix::complete},
      {"\xEF", Utf8Prefix::partial},
      {"\xEF\xBF", Utf8Prefix::partial},
      {"\xEF\xBF\xBD", Utf8Prefix::complete},
      {"\xED\xA0", Utf8Prefix::none},  // on the way to a surrogate
      {"\xF0\x9F\x98", Utf8Prefix::partial},
      {"\xF0\x9F\x98\x80", Utf8Prefix::complete},
      {"\xF0\x9F\x98"
       "A",
       Utf8Prefix::none},
      {"\xF4\x90", Utf8Prefix::none},  // above U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_prefix(bytes_of(c.bytes), static_cast<int>(c.bytes.size())), c.prefix)
        << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8, CodePointOfAWellFormedSequence) {
  struct Case {
    std::string bytes;
    long code_point;
  } cases[] = {
      {"\xC2\x80", 0x80},
      {"\xC3\xA9", 0xE9},
      {"\xDF\xBF", 0x7FF},
      {"\xE0\xA0\x80", 0x800},
      {"\xE5\x8A\xA8", 0x52A8},
      {"\xEF\xBF\xBF", 0xFFFF},
      {"\xF0\x9F\x98\x80", 0x1F600},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_code_point(bytes_of(c.bytes), static_cast<int>(c.bytes.size())), c.code_point)
        << testing::PrintToString(c.bytes);
  }
}

}  // namespace
