#include "console/read_command.h"

#include <gtest/gtest.h>

#include <string>

#include "support/captured_output.h"
#include "support/case_name.h"
#include "support/key_notation.h"
#include "support/scripted_keyboard.h"

namespace {

using namespace std::string_literals;
using orvi::COMMAND_SIZE;
using orvi::ESC;
using orvi_test::ScriptedKeyboard;

struct Reading {
  bool complete = false;
  std::string transcript;
  std::string command;  // positions 1 to command_length
  bool esc_after = true;
  std::size_t keys_left = 0;
  bool suppressed = false;
};

// The string read_command stored: positions 1 to command_length.
std::string stored(const orvi::CommandBuffer& cmd) {
  return std::string(reinterpret_cast<const char*>(cmd.command + 1),
                     static_cast<std::size_t>(cmd.command_length));
}

Reading read(const std::string& notation) {
  ScriptedKeyboard keys(orvi_test::marked_keys(notation));
  orvi_test::CapturedOutput sink;
  Reading r;
  {
    orvi::Console console(keys, sink);
    orvi::CommandBuffer cmd;
    cmd.command[5] = 'x';  // left over from an earlier string
    cmd.command_length = 7;
    r.complete = orvi::read_command(console, cmd);
    r.suppressed = console.typeout_suppressed();
    r.command = stored(cmd);
    for (int i = cmd.command_length + 1; i < COMMAND_SIZE; ++i) {
      if (cmd.command[i] != ESC) r.esc_after = false;
    }
  }
  r.transcript = sink.text;
  r.keys_left = keys.keys_left();
  return r;
}

struct Case {
  const char* name;
  std::string keys;
  std::string transcript;
  std::string command;  // "$" is ESC
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReadCommand : public ::testing::TestWithParam<Case> {};

TEST_P(ReadCommand, EchoesAndStores) {
  const Case& c = GetParam();
  const Reading r = read(c.keys);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.transcript, c.transcript);
  EXPECT_EQ(r.command, orvi_test::esc(c.command));
  EXPECT_TRUE(r.esc_after) << "a position after the string does not hold ESC";
  EXPECT_EQ(r.keys_left, 0u);
}

// Keys in the notation of marked_keys(); the stored string with "$" for ESC.
const Case kCases[] = {
    // Echo, and the two ESC that end the string.
    {"PlainEcho", "aB1=^A$$", "*aB1=^A$$\n", "aB1=\x01$"},
    {"EscEscOnEmptyLine", "$$", "*$$\n", "$"},
    {"EscInTheMiddle", "Sx$Iy$$", "*Sx$Iy$$\n", "Sx$Iy$"},
    {"HighBytesAreStoredAsTyped", "\xe1\x9b\x9b$$", "*\xe1\x9b\x9b$$\n", "\xe1\x9b\x9b$"},
    {"ControlOIsStoredWhenNotTypedAhead", "a^Ob$$", "*a^Ob$$\n",
     "a\x0f"
     "b$"},
    {"TypedLineFeed", "a\nb$$", "*a\nb$$\n", "a\nb$"},
    {"TypedLineFeedAfterCr", "a\r\nb$$", "*a\nb$$\n", "a\r\n\nb$"},
    {"EnterStoresCrLf", "ab\rcd$$", "*ab\ncd$$\n", "ab\r\ncd$"},

    // Rubout: erase strings, one column or two.
    {"EscRuboutEsc", "ab$#$", "*ab$\b \b$\n", "ab"},
    {"RuboutOfPrintables", "abc##d$$", "*abc\b \b\b \bd$$\n", "ad$"},
    {"RuboutOfControls", "a\x01#\x1f#\x0f#\0#b$$"s,
     "*a^A\b \b\b \b^_\b \b\b \b^O\b \b\b \b^@\b \b\b \bb$$\n", "ab$"},
    {"RuboutOfTypedLineFeed", "a\n#b$$", "*a\n\b \b\b \bb$$\n", "ab$"},
    {"BackspaceIsRubout", "ab\bc$$", "*ab\b \bc$$\n", "ac$"},

    // Enter, then rubouts: the line feed goes first, then the CR with the
    // retype of the line it ended.
    {"EnterThenTwoRubouts", "ab\r##c$$", "*ab\n\b \b\b \babc$$\n", "abc$"},
    {"EnterThenThreeRubouts", "ab\r###c$$", "*ab\n\b \b\b \bab\b \bc$$\n", "ac$"},
    {"EnterThenTwoRuboutsOnSecondLine", "ab\rcd\r##e$$", "*ab\ncd\n\b \b\b \bcde$$\n",
     "ab\r\ncde$"},

    // Rubout of a tab: a new line and the retype without the tab; on a later
    // line the retype starts with the line feed, which shows after the tab.
    {"RuboutOfTabOnFirstLine", "a\t#b$$", "*a\t\nab$$\n", "ab$"},
    {"RuboutOfTabAlone", "\t#b$$", "*\t\nb$$\n", "b$"},
    {"RuboutOfTabOnLaterLine", "x\ra\t#b$$", "*x\na\t\n\nab$$\n", "x\r\nab$"},

    // ^U.
    {"CtrlUOnFirstLineRestarts", "ab!c$$", "*ab^U\n*c$$\n", "c$"},
    {"CtrlUWithNothingTypedRestarts", "!a$$", "*^U\n*a$$\n", "a$"},
    {"CtrlUOnLaterLineCutsToTheCr", "ab\rcd!ef$$", "*ab\ncd^U\nef$$\n", "ab\ref$"},
    {"CtrlURightAfterEnterDropsTheLineFeed", "ab\r!c$$", "*ab\n^U\nc$$\n", "ab\rc$"},
    {"ThreeCtrlUOnThirdLine", "a\rb\rc!!!d$$", "*a\nb\nc^U\n^U\n^U\n*d$$\n", "d$"},
    {"RuboutAfterCtrlURetypesTheLine", "ab\rcd!#e$$", "*ab\ncd^U\nabe$$\n", "abe$"},

    // Rubout with nothing to rub out restarts.
    {"RuboutWithNothingTyped", "#ab$$", "*\n*ab$$\n", "ab$"},
    {"RuboutPastTheStart", "a##b$$", "*a\b \b\n*b$$\n", "b$"},

    // The last stored key survives rubout and ^U, but not a restart.
    {"EscSurvivesCtrlU", "a\rb$!$", "*a\nb$^U\n$\n", "a\r"},
    {"EscEndsAfterRubbingItOut", "$#$", "*$\b \b$\n", ""},
    {"RestartForgetsTheEscByCtrlU", "a$!$$", "*a$^U\n*$$\n", "$"},
    {"RestartForgetsTheEscByRubout", "$##$$", "*$\b \b\n*$$\n", "$"},

    // Keys typed ahead of the prompt are dropped, also at a restart.
    {"TypeAheadDroppedAtStart", "~x~yab$$", "*ab$$\n", "ab$"},
    {"TypeAheadDroppedAtRestart", "#~x~yb$$", "*\n*b$$\n", "b$"},
    {"TypeAheadDroppedAtCtrlURestart", "a!~x~$b$$", "*a^U\n*b$$\n", "b$"},

    // A key typed ahead while a CR, tab or lone line feed is echoed is read
    // there and kept: the string gets every key, in order.
    {"KeyTypedAheadAtCrIsKept", "a\r~xb$$", "*a\nxb$$\n", "a\r\nxb$"},
    {"KeysTypedAheadAtTabAreKeptInOrder", "a\t~x~yb$$", "*a\txyb$$\n", "a\txyb$"},
    {"KeyTypedAheadAtLoneLineFeedIsKept", "a\n~xb$$", "*a\nxb$$\n", "a\nxb$"},
    {"NoCheckAtLineFeedAfterCr", "a\r\n~xb$$", "*a\nxb$$\n", "a\r\n\nxb$"},
    {"KeyTypedAheadAtCtrlUNewLineIsKept", "a\rb!~xc$$", "*a\nb^U\nxc$$\n", "a\rxc$"},
    {"KeyTypedAheadAtRetypeIsKept", "x\ra\t#~yb$$", "*x\na\t\n\nayb$$\n", "x\r\nayb$"},
    // Pasted lines and an ESC right after Enter arrive whole.
    {"PastedLinesArriveWhole", "Ione\r~t~w~o\r~t~h~r~e~e$$", "*Ione\ntwo\nthree$$\n",
     "Ione\r\ntwo\r\nthree$"},
    {"EscEscRightAfterEnter", "IX\r~$~$", "*IX\n$$\n", "IX\r\n$"},
    // A kept key is a key like any other: a kept rubout rubs out, a kept
    // 0x8F is text, not ^O.
    {"KeptRuboutRubsOut", "ab\r~#~#c$$", "*ab\n\b \b\b \babc$$\n", "abc$"},
    {"KeptHighCtrlOIsText",
     "a\r~\x8f"
     "b$$",
     "*a\n^Ob$$\n",
     "a\r\n\x8f"
     "b$"},
    // A restart discards the kept keys: the retype's checks keep "!", "y"
    // and "z"; the "!" restarts and the other two go.
    {"KeptKeysAreDiscardedAtARestart", "\t\t\t\t#~!~y~zb$$", "*\t\t\t\t\n\t\t\t^U\n*b$$\n", "b$"},

    // ^O typed ahead there stops the echo for the rest of the string, also
    // across a restart; erase strings, prompts and the end still show.
    {"CtrlOStopsEcho", "a\r~^Ob\tc$$", "*a\n^O\n$\n", "a\r\nb\tc$"},
    {"CtrlOEchoOffAcrossRestart", "a\r~^O!!b$$", "*a\n^O\n\n*$\n", "b$"},
    {"CtrlOKeepsEraseStrings", "a\t~^Obc#$$", "*a\t^O\n\b \b$\n", "a\tb$"},

    // Keys of 128 and more are text, never rubout, ^U, ESC or CR, also
    // after a 0; they echo by their low seven bits.
    {"ZeroThenPrintable", "a\0Gb$$"s, "*a^@Gb$$\n", "a\0Gb$"s},
    {"HighCrIsText", "\0\x8d$$"s, "*^@\n$$\n", "\0\x8d$"s},
    {"HighRuboutIsText",
     "\0\xff"
     "a$$"s,
     "*^@^\xbf"
     "a$$\n",
     "\0\xff"
     "a$"s},
    {"HighEscIsText", "\0\x9b\x9b$$"s, "*^@$$$$\n", "\0\x9b\x9b$"s},
    {"HighCtrlUIsText",
     "\0\x95"
     "a$$"s,
     "*^@^Ua$$\n",
     "\0\x95"
     "a$"s},
    {"HighBackspaceIsText", "a\x88$$", "*a^H$$\n", "a\x88$"},

    // UTF-8 is echoed as it is, once its last byte is in; a C1 control as
    // "B" and a caret form; a broken sequence byte by byte.
    {"TwoByteCharacter", "caf\xc3\xa9$$", "*caf\xc3\xa9$$\n", "caf\xc3\xa9$"},
    {"WideCharacter", "\xe5\x8a\xa8$$", "*\xe5\x8a\xa8$$\n", "\xe5\x8a\xa8$"},
    {"CombiningMark", "e\xcc\x81$$", "*e\xcc\x81$$\n", "e\xcc\x81$"},
    {"EncodedC1Control", "\xc2\x8d$$", "*B^M$$\n", "\xc2\x8d$"},
    {"BrokenSequence",
     "\xe5\x8a"
     "A$$",
     "*e\nA$$\n",
     "\xe5\x8a"
     "A$"},

    // Rubout takes a whole character and erases the columns it took.
    {"RuboutOfTwoByteCharacter", "caf\xc3\xa9#e$$", "*caf\xc3\xa9\b \be$$\n", "cafe$"},
    {"RuboutOfWideCharacter", "\xe5\x8a\xa8#x$$", "*\xe5\x8a\xa8\b \b\b \bx$$\n", "x$"},
    {"RuboutOfCombiningMark", "e\xcc\x81#x$$", "*e\xcc\x81x$$\n", "ex$"},
    {"RuboutOfEncodedC1Control", "\xc2\x8d#x$$", "*B^M\b \b\b \b\b \bx$$\n", "x$"},
    {"RuboutOfFourByteCharacter", "\xf0\x9f\x98\x80#x$$", "*\xf0\x9f\x98\x80\b \b\b \bx$$\n", "x$"},
    // A lone byte is erased as it was echoed: held bytes are shown first.
    {"RuboutOfHeldLeadByte", "\xc3#x$$", "*C\b \bx$$\n", "x$"},
    {"RuboutOfCutSequence", "\xe5\x8a#x$$", "*e\n\b \b\b \bx$$\n", "\xe5x$"},
    {"RuboutOfHighEsc", "a\x9b#b$$", "*a$\b \bb$$\n", "ab$"},
    {"RuboutOfHighControl", "a\x81#b$$", "*a^A\b \b\b \bb$$\n", "ab$"},
    {"RuboutOfHighRubout", "a\xff#b$$", "*a^\xbf\b \b\b \bb$$\n", "ab$"},
    {"RuboutOfHighPrintable", "a\xc1#b$$", "*aA\b \bb$$\n", "ab$"},
    {"RuboutOfHighTabRetypes", "a\x89#b$$", "*a\t\nab$$\n", "ab$"},
    {"RuboutOfHighCrRetypes", "x\ray\x8d#b$$", "*x\nay\nayb$$\n", "x\r\nayb$"},
    // The retype and ^U show UTF-8 as typed; only the byte 13 is a CR there.
    {"RetypeShowsUtf8", "\xc3\xa9\r##x$$", "*\xc3\xa9\n\b \b\b \b\xc3\xa9x$$\n", "\xc3\xa9x$"},
    {"CtrlUKeepsUtf8Line", "\xc3\xa9\r\xe5\x8a\xa8!x$$", "*\xc3\xa9\n\xe5\x8a\xa8^U\nx$$\n",
     "\xc3\xa9\rx$"},
    {"CtrlUPassesAHighCr",
     "a\rb\x8d"
     "c!x$$",
     "*a\nb\nc^U\nx$$\n", "a\rx$"},
};

INSTANTIATE_TEST_SUITE_P(Keys, ReadCommand, ::testing::ValuesIn(kCases), orvi_test::CaseName());

TEST(ReadCommandEnd, StopsAtTheSecondEscAndLeavesLaterKeys) {
  const Reading r = read("a$$zz");
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.command, "a\x1b");
  EXPECT_EQ(r.keys_left, 2u);
}

TEST(ReadCommandEnd, EndOfKeysBeforeTheStringIsComplete) {
  const Reading r = read("ab$");
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.transcript, "*ab$");
}

// Nothing more can complete the bytes held for a character: they show.
TEST(ReadCommandEnd, EndOfKeysShowsTheHeldBytes) {
  const Reading r = read("ab\xc3");
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.transcript, "*abC");
}

TEST(ReadCommandEnd, CtrlOTypedAheadLeavesTypeoutSuppressed) {
  EXPECT_TRUE(read("a\r~^O$$").suppressed);
  EXPECT_FALSE(read("a\r~x$$").suppressed);
}

// Long strings: a key other than ESC is stored while it ends at
// COMMAND_SIZE - 3 or below, an ESC while it goes to COMMAND_SIZE - 2 or
// below; a key that does not fit rings the bell and is not stored.
struct LongCase {
  const char* name;
  int fill;  // this many "a" first
  std::string keys;
  std::string echo;  // after the "*" and the fill's echo
  std::string tail;  // the stored string after the fill
  bool fill_kept = true;
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

class ReadCommandLimit : public ::testing::TestWithParam<LongCase> {};

TEST_P(ReadCommandLimit, RingsForKeysThatDoNotFit) {
  const LongCase& c = GetParam();
  const std::string fill(static_cast<std::size_t>(c.fill), 'a');
  const Reading r = read(fill + c.keys);
  ASSERT_TRUE(r.complete);
  EXPECT_EQ(r.transcript, "*" + fill + c.echo);
  EXPECT_EQ(r.command, (c.fill_kept ? fill : "") + orvi_test::esc(c.tail));
  EXPECT_TRUE(r.esc_after);
  EXPECT_EQ(r.keys_left, 0u);
}

constexpr int FULL = COMMAND_SIZE - 3;

INSTANTIATE_TEST_SUITE_P(
    Limit, ReadCommandLimit,
    ::testing::Values(LongCase{"LastKeyFits", FULL - 1, "b$$", "b$$\n", "b$"},
                      LongCase{"KeyPastTheLimitRings", FULL, "bc$$", "\a\a$$\n", "$"},
                      LongCase{"EscStillFitsAfterFullString", FULL, "$x$", "$\a$\n", "$"},
                      LongCase{"CrNeedsTwoPositions", FULL - 1, "\r$$", "\a$$\n", "$"},
                      LongCase{"CrThatFits", FULL - 2, "\rx$$", "\n\a$$\n", "\r\n$"},
                      LongCase{"ControlKeyRingsWithoutEcho", FULL, "\x01\t$$", "\a\a$$\n", "$"},
                      LongCase{"RuboutAfterTheLimit", FULL, "x#ay$$", "\a\b \ba\a$$\n", "$"},
                      LongCase{"RuboutOfTheLastEsc", FULL, "$#$", "$\b \b$\n", ""},
                      LongCase{"CtrlUAfterTheLimit", FULL, "x!$$", "\a^U\n*$$\n", "$", false}),
    orvi_test::CaseName());

TEST(ReadCommandFull, LastPositionKeepsItsEsc) {
  ScriptedKeyboard keys(orvi_test::marked_keys(std::string(FULL + 5, 'a') + "$x$$"));
  orvi_test::CapturedOutput sink;
  orvi::Console console(keys, sink);
  orvi::CommandBuffer cmd;
  ASSERT_TRUE(orvi::read_command(console, cmd));
  EXPECT_EQ(cmd.command_length, COMMAND_SIZE - 2);
  EXPECT_EQ(cmd.command[COMMAND_SIZE - 2], ESC);
  EXPECT_EQ(cmd.command[COMMAND_SIZE - 1], ESC);
  EXPECT_EQ(keys.keys_left(), 1u);  // the second ESC ended it
}

// Keys from a terminal where "%" stands for a continue after a stop: the
// keyboard gives RESUMED_AFTER_STOP there instead of a key. Keys come after
// a pause (none is waiting); with `burst`, all of them are waiting but the
// first one after a "|".
class ResumingKeyboard : public orvi::Keyboard {
 public:
  explicit ResumingKeyboard(std::string keys, bool burst = false)
      : keys_(std::move(keys)), burst_(burst) {}
  int read_key() override {
    if (next_ < keys_.size() && keys_[next_] == '|') ++next_;
    if (next_ == keys_.size()) return -1;
    const unsigned char key = static_cast<unsigned char>(keys_[next_++]);
    return key == '%' ? orvi::RESUMED_AFTER_STOP : key;
  }
  bool key_waiting() override { return burst_ && next_ < keys_.size() && keys_[next_] != '|'; }
  bool is_terminal() const override { return true; }

 private:
  std::string keys_;
  bool burst_;
  std::size_t next_ = 0;
};

class ReadCommandResumed : public ::testing::TestWithParam<Case> {};

// After a continue the string typed so far shows again on a line of its
// own, as a message quotes typed characters; the bytes still held for a
// character are not shown yet, and typing goes on where it was.
TEST_P(ReadCommandResumed, ShowsTheStringAgain) {
  const Case& c = GetParam();
  ResumingKeyboard keys(c.keys);
  orvi_test::CapturedOutput sink;
  orvi::CommandBuffer cmd;
  {
    orvi::Console console(keys, sink);
    EXPECT_TRUE(orvi::read_command(console, cmd));
  }
  EXPECT_EQ(sink.text, c.transcript);
  EXPECT_EQ(stored(cmd), c.command);
}

const Case kResumedCases[] = {
    {"TheStringSoFar", "IHello%\x1b\x1b", "*IHello\n*IHello$$\n", "IHello\x1b"},
    {"NothingTypedYet", "%ab\x1b\x1b", "*\n*ab$$\n", "ab\x1b"},
    {"LinesControlsAndEsc", "Ia\rb\x01\x1b%c\x1b\x1b", "*Ia\nb^A$\n*Ia\nb^A$c$$\n",
     "Ia\r\nb\x01\x1b"
     "c\x1b"},
    {"AfterARubout", "abc\x7f%d\x1b\x1b", "*abc\b \b\n*abd$$\n", "abd\x1b"},
    {"TwoContinues", "a%%b\x1b\x1b", "*a\n*a\n*ab$$\n", "ab\x1b"},
    {"AWholeCharacter", "I\xc3\xa9%\x1b\x1b", "*I\xc3\xa9\n*I\xc3\xa9$$\n", "I\xc3\xa9\x1b"},
    {"HeldBytesWaitForTheRest", "I\xc3%\xa9\x1b\x1b", "*I\n*I\xc3\xa9$$\n", "I\xc3\xa9\x1b"},
    {"ABrokenSequenceShowsAsBytes", "I\xc3(%\x1b\x1b", "*IC(\n*IC($$\n", "I\xc3(\x1b"},
};

INSTANTIATE_TEST_SUITE_P(Keys, ReadCommandResumed, ::testing::ValuesIn(kResumedCases),
                         orvi_test::CaseName());

// A continue while the bytes after an ESC are read as a function key's
// sequence: the ESC and the bytes read are keys, the string shows again
// after the ESC, and no key is lost.
TEST(ReadCommandResumedInASequence, GivesTheKeysInOrder) {
  ResumingKeyboard keys("|Ix|\x1b[%A|\x1b|\x1b", true);
  orvi_test::CapturedOutput sink;
  orvi::CommandBuffer cmd;
  {
    orvi::Console console(keys, sink);
    EXPECT_TRUE(orvi::read_command(console, cmd));
  }
  EXPECT_EQ(sink.text, "*Ix$\n*Ix$[A$$\n");
  EXPECT_EQ(stored(cmd), "Ix\x1b[A\x1b");
}

}  // namespace
