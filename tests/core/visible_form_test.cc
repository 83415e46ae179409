#include "core/visible_form.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace {

std::string text_of(const orvi::Shown& shown) {
  return std::string(shown.text, static_cast<std::size_t>(shown.length));
}

// One byte on its own, by its low seven bits, with the last character shown
// before it and after it.
struct SevenBit {
  unsigned char byte;
  unsigned char last_typed_before;
  const char* shown;
  unsigned char last_typed_after;
  bool breaks;  // a new line or a tab: a typeout may be stopped after it
};

class SevenBitForm : public ::testing::TestWithParam<SevenBit> {};

TEST_P(SevenBitForm, ShowsTheByteAndRemembersItsTranslation) {
  const SevenBit& f = GetParam();
  unsigned char last_typed = f.last_typed_before;
  const orvi::Shown shown = orvi::seven_bit_form(f.byte, last_typed);
  EXPECT_EQ(text_of(shown), std::string(f.shown));
  EXPECT_EQ(last_typed, f.last_typed_after);
  EXPECT_EQ(shown.breaks, f.breaks);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, SevenBitForm,
    ::testing::Values(
        // Printables as they are.
        SevenBit{'a', 0, "a", 'a', false}, SevenBit{' ', 0, " ", ' ', false},
        SevenBit{'~', 0, "~", '~', false}, SevenBit{'$', 0, "$", '$', false},
        SevenBit{'^', 0, "^", '^', false},
        // ESC as a dollar sign.
        SevenBit{27, 0, "$", '$', false}, SevenBit{27 + 128, 0, "$", '$', false},
        // Other control characters in caret notation, the letter remembered.
        SevenBit{0, 0, "^@", '@', false}, SevenBit{1, 0, "^A", 'A', false},
        SevenBit{8, 0, "^H", 'H', false}, SevenBit{12, 0, "^L", 'L', false},
        SevenBit{15, 0, "^O", 'O', false}, SevenBit{21, 0, "^U", 'U', false},
        SevenBit{26, 0, "^Z", 'Z', false}, SevenBit{28, 0, "^\\", '\\', false},
        SevenBit{29, 0, "^]", ']', false}, SevenBit{30, 0, "^^", '^', false},
        SevenBit{31, 0, "^_", '_', false},
        // 127 is a caret and the byte 191.
        SevenBit{127, 0, "^\xbf", 191, false}, SevenBit{255, 0, "^\xbf", 191, false},
        // The top bit is dropped.
        SevenBit{'A' + 128, 0, "A", 'A', false}, SevenBit{128, 0, "^@", '@', false},
        SevenBit{1 + 128, 0, "^A", 'A', false},
        // CR and tab.
        SevenBit{13, 'x', "\n", 13, true}, SevenBit{13 + 128, 'x', "\n", 13, true},
        SevenBit{9, 'x', "\t", 9, true}, SevenBit{9 + 128, 'x', "\t", 9, true},
        // A line feed after a CR shows nothing; after anything else a new line.
        SevenBit{10, 13, "", 10, false}, SevenBit{10 + 128, 13, "", 10, false},
        SevenBit{10, 'x', "\n", 10, true}, SevenBit{10, 0, "\n", 10, true},
        SevenBit{10, 10, "\n", 10, true}, SevenBit{10, 9, "\n", 10, true},
        SevenBit{10, 'M', "\n", 10, true}));

// A well-formed sequence: from U+00A0 up as it is, its last byte
// remembered; an encoded C1 control (C2 80 to C2 9F) as "B" and the caret
// form of its second byte's low seven bits.
TEST(SequenceForm, ShowsCharactersAsTheyAreAndC1ControlsAsCaretPairs) {
  struct Case {
    std::string bytes;
    std::string shown;
    unsigned char last_typed_after;
  } cases[] = {
      {"\xc2\xa0", "\xc2\xa0", 0xa0},
      {"\xc3\xa9", "\xc3\xa9", 0xa9},
      {"\xdf\xbf", "\xdf\xbf", 0xbf},
      {"\xe5\x8a\xa8", "\xe5\x8a\xa8", 0xa8},
      {"\xef\xbf\xbd", "\xef\xbf\xbd", 0xbd},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", 0x80},
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf", 0xbf},
      {"\xc2\x80", "B^@", '@'},
      {"\xc2\x8d", "B^M", 'M'},
      {"\xc2\x9b", "B^[", '['},
      {"\xc2\x9f", "B^_", '_'},
  };
  for (const auto& c : cases) {
    unsigned char last_typed = 'x';
    const auto* s = reinterpret_cast<const unsigned char*>(c.bytes.data());
    const int n = static_cast<int>(c.bytes.size());
    EXPECT_EQ(orvi::is_encoded_c1(s, n), c.bytes[0] == '\xc2' && c.shown[0] == 'B');
    const orvi::Shown shown = orvi::sequence_form(s, n, last_typed);
    EXPECT_EQ(text_of(shown), c.shown) << testing::PrintToString(c.bytes);
    EXPECT_EQ(last_typed, c.last_typed_after) << testing::PrintToString(c.bytes);
    EXPECT_FALSE(shown.breaks);
  }
}

// Bytes fed one by one: held while they can still become a well-formed
// sequence, shown whole once they are one, and one by one (by their low
// seven bits) once a byte breaks them; the breaking byte then on its own.
struct Fed {
  const char* name;
  std::string bytes;
  std::string shown;  // the pieces shown, joined
  int pieces;         // how many pieces were shown
  int held_after;
};

void PrintTo(const Fed& f, std::ostream* os) { *os << f.name; }

class FeedVisible : public ::testing::TestWithParam<Fed> {};

TEST_P(FeedVisible, HoldsShowsAndBreaksSequences) {
  const Fed& f = GetParam();
  orvi::HeldBytes held;
  unsigned char last_typed = 'x';
  std::string shown;
  int pieces = 0;
  for (unsigned char c : f.bytes) {
    orvi::feed_visible(held, last_typed, c, [&](const orvi::Shown& piece) {
      shown += text_of(piece);
      ++pieces;
      return true;
    });
  }
  EXPECT_EQ(shown, f.shown);
  EXPECT_EQ(pieces, f.pieces);
  EXPECT_EQ(held.count, f.held_after);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, FeedVisible,
    ::testing::Values(Fed{"Ascii", "ab", "ab", 2, 0},
                      Fed{"TwoBytesAsOnePiece", "\xc3\xa9", "\xc3\xa9", 1, 0},
                      Fed{"ThreeBytes", "\xe5\x8a\xa8", "\xe5\x8a\xa8", 1, 0},
                      Fed{"LeadByteEf", "\xef\xbc\x8d", "\xef\xbc\x8d", 1, 0},
                      Fed{"FourBytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", 1, 0},
                      Fed{"C1Pair", "\xc2\x8d", "B^M", 1, 0}, Fed{"LeadHeld", "\xc3", "", 0, 1},
                      Fed{"TwoOfThreeHeld", "\xe5\x8a", "", 0, 2},
                      Fed{"ThreeOfFourHeld", "\xf0\x9f\x98", "", 0, 3},
                      Fed{"BrokenByAnAsciiByte",
                          "\xe5\x8a"
                          "A",
                          "e\nA", 3, 0},
                      Fed{"BrokenByALeadThatStartsAnew", "\xc3\xc3\xa9", "C\xc3\xa9", 2, 0},
                      Fed{"Overlong", "\xc0\x80", "@^@", 2, 0},
                      Fed{"Surrogate", "\xed\xa0\x80", "m ^@", 3, 0},
                      Fed{"AboveTheLastCodePoint", "\xf4\x90\x80\x80", "t^P^@^@", 4, 0},
                      Fed{"LoneContinuationBytes", "\x81\x9b", "^A$", 2, 0}),
    orvi_test::CaseName());

// Held bytes released: one by one, by their low seven bits, until the
// shower says to stop.
TEST(ReleaseHeld, ShowsHeldBytesOneByOneAndStopsWhenTold) {
  orvi::HeldBytes held;
  unsigned char last_typed = 'x';
  for (unsigned char c : std::string("\xf0\x9f\x98")) {
    orvi::feed_visible(held, last_typed, c, [](const orvi::Shown&) { return true; });
  }
  ASSERT_EQ(held.count, 3);
  std::string shown;
  const bool went_on = orvi::release_held(held, last_typed, [&](const orvi::Shown& piece) {
    shown += text_of(piece);
    return shown.size() < 3;  // stop after the second piece
  });
  EXPECT_FALSE(went_on);
  EXPECT_EQ(shown, "p^_");
  EXPECT_EQ(held.count, 0);
  EXPECT_EQ(last_typed, '_');
}

// Typed characters quoted in a message show as the console shows them from
// a fresh start, and no raw control byte is among them.
TEST(QuotedForm, ShowsTypedCharactersAsTheConsoleDoes) {
  struct Case {
    std::string typed;
    std::string shown;
  } cases[] = {
      {"abc", "abc"},
      {"\x01", "^A"},
      {std::string(1, '\0'), "^@"},
      {"\x7f", "^\xbf"},
      {"\x1b", "$"},
      {"\r\n", "\n"},  // a CR LF as one new line
      {"\n", "\n"},
      {"\r\r", "\n\n"},
      {"a\tb", "a\tb"},
      // Well-formed UTF-8 from U+00A0 up as it is.
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xc2\xa0", "\xc2\xa0"},
      {"\xe5\x8a\xa8", "\xe5\x8a\xa8"},
      {"e\xcc\x81", "e\xcc\x81"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      // Encoded C1 controls as "B" and the caret form.
      {"\xc2\x80", "B^@"},
      {"\xc2\x8d", "B^M"},
      {"\xc2\x9b", "B^["},
      {"\xc2\x9f", "B^_"},
      // Other high bytes, and broken or cut sequences, by their low seven
      // bits, one by one.
      {"\x81", "^A"},
      {"\x9b", "$"},
      {"\x8d", "\n"},
      {"\xff", "^\xbf"},
      {"\xc1", "A"},
      {"\xc3", "C"},
      {"\xe5\x8a", "e\n"},
      {"\xe5\x8a"
       "A",
       "e\nA"},
      {"\xc3\xc3\xa9", "C\xc3\xa9"},
      {"\xc0\x80", "@^@"},        // overlong
      {"\xed\xa0\x80", "m ^@"},   // a surrogate
      {"\xf0\x9f\x98", "p^_^X"},  // cut: F0 as "p", 9F as ^_, 98 as ^X
      {"\xc3\r\n", "C\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(orvi::quoted_form(c.typed), c.shown) << testing::PrintToString(c.typed);
  }
}

}  // namespace
