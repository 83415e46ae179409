#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/captured_output.h"
#include "support/case_name.h"
#include "support/scripted_keyboard.h"

namespace {

using orvi_test::CapturedOutput;
using orvi_test::ScriptedKeyboard;

// A console in a typeout, on scripted keys; `ahead` of them count as typed
// ahead. The characters `before` are typed first, with no key waiting, and
// are not among what it shows: they set what the console showed last.
struct Fixture {
  explicit Fixture(const std::string& keys = "", std::size_t ahead = 0,
                   const std::string& before = "")
      : keyboard(keys), console(keyboard, sink) {
    console.begin_typeout();
    for (unsigned char c : before) console.type_char(c);
    console.flush();
    sink.text.clear();
    keyboard.type_ahead(ahead);
  }
  std::string shown() {
    console.flush();
    return sink.text;
  }
  ScriptedKeyboard keyboard;
  CapturedOutput sink;
  orvi::Console console;
};

// Each byte shows in its visible form (tested byte by byte in core); the
// console passes it on and remembers what it showed last.
TEST(TypeChar, ShowsTheVisibleFormAndRemembersTheLastCharacter) {
  Fixture t;
  for (unsigned char c : std::string("a\x1b\x01\x7f\xc1\t")) t.console.type_char(c);
  EXPECT_EQ(t.shown(),
            "a$^A^\xbf"
            "A\t");
  EXPECT_EQ(t.console.last_typed(), '\t');
  EXPECT_FALSE(t.console.typeout_suppressed());
}

TEST(TypeChar, CrLfPairIsOneNewLineAndTwoLineFeedsAreTwo) {
  Fixture t;
  for (unsigned char c : std::string("a\r\nb\n\nc\r\r\n")) t.console.type_char(c);
  EXPECT_EQ(t.shown(), "a\nb\n\nc\n\n");
}

// After a new line or a tab one waiting key is read: ^O (in its low seven
// bits) stops the typeout, any other key is lost.
struct KeyCheck {
  unsigned char byte;
  const char* before;  // typed first
  const char* keys;    // all of them typed ahead
  const char* shown;
  bool suppressed;
  std::size_t keys_read;
};

class TypeCharKeyCheck : public ::testing::TestWithParam<KeyCheck> {};

TEST_P(TypeCharKeyCheck, ReadsAtMostOneWaitingKey) {
  const KeyCheck& k = GetParam();
  const std::string keys(k.keys);
  Fixture t(keys, keys.size(), k.before);
  t.console.type_char(k.byte);
  EXPECT_EQ(t.shown(), std::string(k.shown));
  EXPECT_EQ(t.console.typeout_suppressed(), k.suppressed);
  EXPECT_EQ(t.keyboard.keys_read(), k.keys_read);
}

INSTANTIATE_TEST_SUITE_P(WaitingKeys, TypeCharKeyCheck,
                         ::testing::Values(KeyCheck{13, "", "\x0f", "\n^O\n", true, 1},
                                           KeyCheck{9, "", "\x0f", "\t^O\n", true, 1},
                                           KeyCheck{10, "a", "\x0f", "\n^O\n", true, 1},
                                           // Only 15 is ^O: 0x8F is read and lost.
                                           KeyCheck{13, "", "\x8f", "\n", false, 1},
                                           // Another key is read and lost; only one key is read.
                                           KeyCheck{13, "", "x", "\n", false, 1},
                                           KeyCheck{9, "", "x\x0f", "\t", false, 1},
                                           KeyCheck{13, "", "O", "\n", false, 1},
                                           // Nothing waiting: nothing read.
                                           KeyCheck{13, "", "", "\n", false, 0},
                                           // No check after a line feed that follows a CR, nor
                                           // after any character that is not a new line or a tab.
                                           KeyCheck{10, "\r", "\x0f", "", false, 0},
                                           KeyCheck{'a', "", "\x0f", "a", false, 0},
                                           KeyCheck{27, "", "\x0f", "$", false, 0},
                                           KeyCheck{12, "", "\x0f", "^L", false, 0},
                                           KeyCheck{15, "", "\x0f", "^O", false, 0}));

TEST(TypeChar, KeyNotWaitingIsNotAwaited) {
  // The key is there but not typed ahead: the check must not wait for it.
  Fixture t("\x0f", 0);
  t.console.type_char('\r');
  EXPECT_EQ(t.shown(), "\n");
  EXPECT_FALSE(t.console.typeout_suppressed());
  EXPECT_EQ(t.keyboard.keys_read(), 0u);
}

TEST(TypeChar, SuppressionStopsAllTypeout) {
  Fixture t("a\x0fzz", 4);
  for (unsigned char c : std::string("x\r")) t.console.type_char(c);  // reads "a"
  t.console.type_char('\t');                                          // reads ^O
  ASSERT_TRUE(t.console.typeout_suppressed());
  for (int c = 0; c < 256; ++c) t.console.type_char(static_cast<unsigned char>(c));
  EXPECT_EQ(t.shown(), "x\n\t^O\n");
  // Nothing after the ^O is remembered or read.
  EXPECT_EQ(t.console.last_typed(), 9);
  EXPECT_EQ(t.keyboard.keys_read(), 2u);
}

// ^O stops the typeout of one command string: the next one shows again.
TEST(TypeChar, ANewCommandStringEndsTheSuppression) {
  Fixture t("\x0f", 1);
  t.console.type_char('\r');  // reads ^O
  ASSERT_TRUE(t.console.typeout_suppressed());
  t.console.begin_command_string();
  EXPECT_FALSE(t.console.typeout_suppressed());
  t.console.type_char('y');
  EXPECT_EQ(t.shown(), "\n^O\ny");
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
  Fixture t("", 0, "x");
  for (unsigned char c : h.bytes) t.console.type_char(c);
  if (h.release) t.console.end_typeout();
  EXPECT_EQ(t.shown(), h.shown);
  EXPECT_EQ(t.console.last_typed(), h.last_typed_after);
  EXPECT_EQ(t.console.held_count(), h.held_after);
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
  t.console.type_char(0xe5);
  t.console.type_char(0x8a);
  t.console.print("*");
  EXPECT_EQ(t.shown(), "e\n*");
  EXPECT_EQ(t.console.held_count(), 0);
}

// Held bytes are not shown, nor checked for a key, while they are held;
// shown broken, a new line among them is checked like any other.
TEST(TypeCharUtf8Release, KeyCheckRunsWhenABrokenByteShowsANewLine) {
  Fixture t("\x0f", 1);
  t.console.type_char(0xe5);
  t.console.type_char(0x8a);
  EXPECT_EQ(t.keyboard.keys_read(), 0u);
  t.console.type_char('z');
  EXPECT_EQ(t.shown(), "e\n^O\n");
  EXPECT_TRUE(t.console.typeout_suppressed());
  EXPECT_EQ(t.keyboard.keys_read(), 1u);
}

// While a command string is read, a key the check reads is kept, in order,
// and read next; ^O is still taken by the check.
TEST(TypeCharKeptKeys, KeysReadByTheCheckAreKeptWhileACommandIsRead) {
  Fixture t("ab\x0f", 3);
  t.console.begin_command_string();
  t.console.type_char('\r');
  t.console.type_char('\t');
  EXPECT_EQ(t.keyboard.keys_read(), 2u);
  EXPECT_TRUE(t.console.key_waiting());
  EXPECT_EQ(t.console.read_key(), 'a');
  EXPECT_EQ(t.console.read_key(), 'b');
  t.console.type_char('\r');
  EXPECT_TRUE(t.console.typeout_suppressed());
  EXPECT_EQ(t.shown(), "\n\t\n^O\n");
}

// With no room left to keep a key, the check leaves the waiting key unread.
TEST(TypeCharKeptKeys, AFullStoreLeavesTheWaitingKeyUnread) {
  const std::size_t room = orvi::COMMAND_SIZE;
  Fixture t(std::string(room + 1, 'k'), room + 1);
  t.console.begin_command_string();
  for (std::size_t i = 0; i < room; ++i) t.console.type_char('\t');
  EXPECT_EQ(t.keyboard.keys_read(), room);
  t.console.type_char('\t');
  EXPECT_EQ(t.keyboard.keys_read(), room);
  EXPECT_TRUE(t.keyboard.key_waiting());
  EXPECT_FALSE(t.console.typeout_suppressed());
}

}  // namespace
