#include "console/type_char.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"
#include "support/scripted_console.h"

namespace {

using orvi_test::CapturedOutput;
using orvi_test::ScriptedKeyboard;

// A console on scripted keys; `ahead` of them count as typed ahead.
struct Fixture {
  explicit Fixture(const std::string& keys = "", std::size_t ahead = 0)
      : keyboard(keys, ahead), console(keyboard, sink) {}
  std::string shown() {
    console.flush();
    return sink.text;
  }
  ScriptedKeyboard keyboard;
  CapturedOutput sink;
  orvi::Console console;
};

struct VisibleForm {
  unsigned char byte;
  unsigned char last_typed_before;
  const char* shown;
  unsigned char last_typed_after;
};

class TypeCharForm : public ::testing::TestWithParam<VisibleForm> {};

TEST_P(TypeCharForm, ShowsTheByteAndRemembersItsTranslation) {
  const VisibleForm& f = GetParam();
  Fixture t;
  t.console.last_typed = f.last_typed_before;
  orvi::type_char(t.console, f.byte);
  EXPECT_EQ(t.shown(), std::string(f.shown));
  EXPECT_EQ(t.console.last_typed, f.last_typed_after);
  EXPECT_FALSE(t.console.typeout_suppressed);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TypeCharForm,
    ::testing::Values(
        // Printables as they are.
        VisibleForm{'a', 0, "a", 'a'}, VisibleForm{' ', 0, " ", ' '}, VisibleForm{'~', 0, "~", '~'},
        VisibleForm{'$', 0, "$", '$'}, VisibleForm{'^', 0, "^", '^'},
        // ESC as a dollar sign.
        VisibleForm{27, 0, "$", '$'}, VisibleForm{27 + 128, 0, "$", '$'},
        // Other control characters in caret notation, the letter remembered.
        VisibleForm{0, 0, "^@", '@'}, VisibleForm{1, 0, "^A", 'A'}, VisibleForm{8, 0, "^H", 'H'},
        VisibleForm{12, 0, "^L", 'L'}, VisibleForm{15, 0, "^O", 'O'}, VisibleForm{21, 0, "^U", 'U'},
        VisibleForm{26, 0, "^Z", 'Z'}, VisibleForm{28, 0, "^\\", '\\'},
        VisibleForm{29, 0, "^]", ']'}, VisibleForm{30, 0, "^^", '^'}, VisibleForm{31, 0, "^_", '_'},
        // 127 is a caret and the byte 191.
        VisibleForm{127, 0, "^\xbf", 191}, VisibleForm{255, 0, "^\xbf", 191},
        // The top bit is dropped.
        VisibleForm{'A' + 128, 0, "A", 'A'}, VisibleForm{128, 0, "^@", '@'},
        VisibleForm{1 + 128, 0, "^A", 'A'},
        // CR and tab.
        VisibleForm{13, 'x', "\n", 13}, VisibleForm{13 + 128, 'x', "\n", 13},
        VisibleForm{9, 'x', "\t", 9}, VisibleForm{9 + 128, 'x', "\t", 9},
        // A line feed after a CR shows nothing; after anything else a new line.
        VisibleForm{10, 13, "", 10}, VisibleForm{10 + 128, 13, "", 10},
        VisibleForm{10, 'x', "\n", 10}, VisibleForm{10, 0, "\n", 10}, VisibleForm{10, 10, "\n", 10},
        VisibleForm{10, 9, "\n", 10}, VisibleForm{10, 'M', "\n", 10}));

TEST(TypeChar, CrLfPairIsOneNewLineAndTwoLineFeedsAreTwo) {
  Fixture t;
  for (unsigned char c : std::string("a\r\nb\n\nc\r\r\n")) orvi::type_char(t.console, c);
  EXPECT_EQ(t.shown(), "a\nb\n\nc\n\n");
}

// After a new line or a tab one waiting key is read: ^O (in its low seven
// bits) stops the typeout, any other key is lost.
struct KeyCheck {
  unsigned char byte;
  unsigned char last_typed_before;
  const char* keys;  // all of them typed ahead
  const char* shown;
  bool suppressed;
  std::size_t keys_read;
};

class TypeCharKeyCheck : public ::testing::TestWithParam<KeyCheck> {};

TEST_P(TypeCharKeyCheck, ReadsAtMostOneWaitingKey) {
  const KeyCheck& k = GetParam();
  const std::string keys(k.keys);
  Fixture t(keys, keys.size());
  t.console.last_typed = k.last_typed_before;
  orvi::type_char(t.console, k.byte);
  EXPECT_EQ(t.shown(), std::string(k.shown));
  EXPECT_EQ(t.console.typeout_suppressed, k.suppressed);
  EXPECT_EQ(t.keyboard.keys_read(), k.keys_read);
}

INSTANTIATE_TEST_SUITE_P(WaitingKeys, TypeCharKeyCheck,
                         ::testing::Values(KeyCheck{13, 0, "\x0f", "\n^O\n", true, 1},
                                           KeyCheck{9, 0, "\x0f", "\t^O\n", true, 1},
                                           KeyCheck{10, 'a', "\x0f", "\n^O\n", true, 1},
                                           // Only 15 is ^O: 0x8F is read and lost.
                                           KeyCheck{13, 0, "\x8f", "\n", false, 1},
                                           // Another key is read and lost; only one key is read.
                                           KeyCheck{13, 0, "x", "\n", false, 1},
                                           KeyCheck{9, 0, "x\x0f", "\t", false, 1},
                                           KeyCheck{13, 0, "O", "\n", false, 1},
                                           // Nothing waiting: nothing read.
                                           KeyCheck{13, 0, "", "\n", false, 0},
                                           // No check after a line feed that follows a CR, nor
                                           // after any character that is not a new line or a tab.
                                           KeyCheck{10, 13, "\x0f", "", false, 0},
                                           KeyCheck{'a', 0, "\x0f", "a", false, 0},
                                           KeyCheck{27, 0, "\x0f", "$", false, 0},
                                           KeyCheck{12, 0, "\x0f", "^L", false, 0},
                                           KeyCheck{15, 0, "\x0f", "^O", false, 0}));

TEST(TypeChar, KeyNotWaitingIsNotAwaited) {
  // The key is there but not typed ahead: the check must not wait for it.
  Fixture t("\x0f", 0);
  orvi::type_char(t.console, '\r');
  EXPECT_EQ(t.shown(), "\n");
  EXPECT_FALSE(t.console.typeout_suppressed);
  EXPECT_EQ(t.keyboard.keys_read(), 0u);
}

TEST(TypeChar, SuppressionStopsAllTypeout) {
  Fixture t("a\x0fzz", 4);
  for (unsigned char c : std::string("x\r")) orvi::type_char(t.console, c);  // reads "a"
  orvi::type_char(t.console, '\t');                                          // reads ^O
  ASSERT_TRUE(t.console.typeout_suppressed);
  for (int c = 0; c < 256; ++c) orvi::type_char(t.console, static_cast<unsigned char>(c));
  EXPECT_EQ(t.shown(), "x\n\t^O\n");
  // Nothing after the ^O is remembered or read.
  EXPECT_EQ(t.console.last_typed, 9);
  EXPECT_EQ(t.keyboard.keys_read(), 2u);
}

// UTF-8: bytes are held while they can still become a well-formed
// sequence; a complete one shows as it is, a broken or cut one byte by byte
// by the low seven bits.
struct Held {
  const char* name;
  std::string bytes;
  bool release;  // the held bytes are released at the end
  std::string shown;
  unsigned char last_typed_after;
  int held_after;
};

void PrintTo(const Held& h, std::ostream* os) { *os << h.name; }

class TypeCharUtf8 : public ::testing::TestWithParam<Held> {};

TEST_P(TypeCharUtf8, HoldsBytesUntilTheyFormACharacterOrCannot) {
  const Held& h = GetParam();
  Fixture t;
  t.console.last_typed = 'x';
  for (unsigned char c : h.bytes) orvi::type_char(t.console, c);
  if (h.release) orvi::release_held_bytes(t.console);
  EXPECT_EQ(t.shown(), h.shown);
  EXPECT_EQ(t.console.last_typed, h.last_typed_after);
  EXPECT_EQ(t.console.held.count, h.held_after);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, TypeCharUtf8,
    ::testing::Values(
        Held{"TwoBytes", "\xc3\xa9", false, "\xc3\xa9", 0xa9, 0},
        Held{"NoBreakSpace", "\xc2\xa0", false, "\xc2\xa0", 0xa0, 0},
        Held{"ThreeBytesWide", "\xe5\x8a\xa8", false, "\xe5\x8a\xa8", 0xa8, 0},
        Held{"FourBytes", "\xf0\x9f\x98\x80", false, "\xf0\x9f\x98\x80", 0x80, 0},
        Held{"CombiningMark", "e\xcc\x81", false, "e\xcc\x81", 0x81, 0},
        // The last byte of a character is no carriage return: a line feed
        // after U+014D still shows.
        Held{"LineFeedAfterACharacterEndingIn8D", "\xc5\x8d\n", false, "\xc5\x8d\n", 10, 0},
        // Encoded C1 controls: "B" and a caret form.
        Held{"C1First", "\xc2\x80", false, "B^@", '@', 0},
        Held{"C1CarriageReturn", "\xc2\x8d", false, "B^M", 'M', 0},
        Held{"C1Escape", "\xc2\x9b", false, "B^[", '[', 0},
        Held{"C1Last", "\xc2\x9f", false, "B^_", '_', 0},
        // Held: nothing shows yet.
        Held{"LeadByteHeld", "\xc3", false, "", 'x', 1},
        Held{"TwoOfThreeHeld", "\xe5\x8a", false, "", 'x', 2},
        Held{"ThreeOfFourHeld", "\xf0\x9f\x98", false, "", 'x', 3},
        // Released at the end: one by one, by the low seven bits.
        Held{"LeadByteReleased", "\xc3", true, "C", 'C', 0},
        Held{"CutReleased", "\xe5\x8a", true, "e\n", 10, 0},
        Held{"CutFourReleased", "\xf0\x9f\x98", true, "p^_^X", 'X', 0},
        // Broken by the next byte, which is then taken on its own.
        Held{"BrokenByALetter",
             "\xe5\x8a"
             "A",
             false, "e\nA", 'A', 0},
        Held{"BrokenByALeadByte", "\xc3\xc3\xa9", false, "C\xc3\xa9", 0xa9, 0},
        Held{"BrokenByACarriageReturn", "\xc3\r\n", false, "C\n", 10, 0},
        Held{"Overlong", "\xc0\x80", false, "@^@", '@', 0},
        Held{"Surrogate", "\xed\xa0\x80", false, "m ^@", '@', 0},
        Held{"LoneContinuationBytes", "\x81\x9b\x8d\xff", false, "^A$\n^\xbf", 191, 0}),
    orvi_test::CaseName());

// Held bytes are shown before anything is printed directly.
TEST(TypeCharUtf8Release, DirectPrintShowsTheHeldBytesFirst) {
  Fixture t;
  orvi::type_char(t.console, 0xe5);
  orvi::type_char(t.console, 0x8a);
  t.console.print("*");
  EXPECT_EQ(t.shown(), "e\n*");
  EXPECT_EQ(t.console.held.count, 0);
}

// Held bytes are not shown, nor checked for a key, while they are held;
// shown broken, a new line among them is checked like any other.
TEST(TypeCharUtf8Release, KeyCheckRunsWhenABrokenByteShowsANewLine) {
  Fixture t("\x0f", 1);
  orvi::type_char(t.console, 0xe5);
  orvi::type_char(t.console, 0x8a);
  EXPECT_EQ(t.keyboard.keys_read(), 0u);
  orvi::type_char(t.console, 'z');
  EXPECT_EQ(t.shown(), "e\n^O\n");
  EXPECT_TRUE(t.console.typeout_suppressed);
  EXPECT_EQ(t.keyboard.keys_read(), 1u);
}

// While a command string is read, a key the check reads is kept, in order,
// and read next; ^O is still taken by the check.
TEST(TypeCharKeptKeys, KeysReadByTheCheckAreKeptWhileACommandIsRead) {
  Fixture t("ab\x0f", 3);
  t.console.keep_checked_keys = true;
  orvi::type_char(t.console, '\r');
  orvi::type_char(t.console, '\t');
  EXPECT_EQ(t.keyboard.keys_read(), 2u);
  EXPECT_TRUE(t.console.key_waiting());
  EXPECT_EQ(t.console.read_key(), 'a');
  EXPECT_EQ(t.console.read_key(), 'b');
  orvi::type_char(t.console, '\r');
  EXPECT_TRUE(t.console.typeout_suppressed);
  EXPECT_EQ(t.shown(), "\n\t\n^O\n");
}

}  // namespace
