// T, V and HT: what they type, in the console's visible form, and ^O
// stopping the rest of a typeout.

#include <string>

#include "interpreter/command_case.h"
#include "support/case_name.h"

namespace {

using orvi_test::AB_CD;
using orvi_test::ABANDON;
using orvi_test::CommandCase;
using orvi_test::EditorHarness;
using orvi_test::PROCEED;
using orvi_test::THREE_LINES;

// Five lines "1" to "5", each with CR LF; the pointer 7 is after the "3".
const std::string FIVE_LINES = "1\r\n2\r\n3\r\n4\r\n5\r\n";

class TypeoutCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(TypeoutCommands, TypeWithoutMovingThePointer) { orvi_test::run_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, TypeoutCommands,
    testing::Values(
        // T forward on "ab" CR LF "cd".
        CommandCase{"T_FirstLine", AB_CD, 0, "T$", AB_CD, 0, "ab\n", PROCEED},
        CommandCase{"T_RestOfTheLine", AB_CD, 1, "T$", AB_CD, 1, "b\n", PROCEED},
        CommandCase{"T_LastLineToZ", AB_CD, 5, "T$", AB_CD, 5, "d", PROCEED},
        CommandCase{"T_AtZ", AB_CD, 6, "T$", AB_CD, 6, "", PROCEED},
        CommandCase{"T_TwoLines", AB_CD, 0, "2T$", AB_CD, 0, "ab\ncd", PROCEED},
        CommandCase{"T_MoreLinesThanThereAre", AB_CD, 0, "99T$", AB_CD, 0, "ab\ncd", PROCEED},
        CommandCase{"T_nTAlsoTheLinesAfter", FIVE_LINES, 7, "2T$", FIVE_LINES, 7, "\n4\n", PROCEED},
        // With the pointer between a CR and its LF, T types the LF, which
        // shows as a new line after the echoed "$", and the next line.
        CommandCase{"T_BetweenCrAndLf", AB_CD, 3, "T$", AB_CD, 3, "\ncd", PROCEED},
        // After -D the old LF still lies behind Z in memory. T must not type
        // it: a typed LF would leave last_typed an LF, and the LF typed by
        // the second T would then show as a new line.
        CommandCase{"T_CrAtZWithOldLfBehindIt", "ab\r\n", 4, "-DJTZJ10I$RT$", "ab\r\n", 3, "ab\n",
                    PROCEED},
        CommandCase{"T_Character141EndsTheLine",
                    "ab\x8d"
                    "cd",
                    0, "T$",
                    "ab\x8d"
                    "cd",
                    0, "ab\n", PROCEED},
        // UTF-8 shows as it is; bytes still held at the end of a typeout
        // show by their low seven bits, so the next typeout starts afresh.
        CommandCase{"HT_Utf8AsItIs", "caf\xc3\xa9 \xe5\x8a\xa8 e\xcc\x81", 0, "HT$",
                    "caf\xc3\xa9 \xe5\x8a\xa8 e\xcc\x81", 0, "caf\xc3\xa9 \xe5\x8a\xa8 e\xcc\x81",
                    PROCEED},
        CommandCase{"HT_CutSequenceAtTheEnd", "ab\xe5\x8a", 0, "HT$", "ab\xe5\x8a", 0, "abe\n",
                    PROCEED},
        CommandCase{"T_HeldBytesShownAtTheEndOfEachTypeout", "\xc3\xa9", 1, "0TT$", "\xc3\xa9", 1,
                    "C)", PROCEED},
        CommandCase{"HT_C1Control",
                    "a\xc2\x8d"
                    "b",
                    0, "HT$",
                    "a\xc2\x8d"
                    "b",
                    0, "aB^Mb", PROCEED},
        // T backward: the scan starts at the second character before the
        // pointer.
        CommandCase{"T_0TUpToThePointer", AB_CD, 5, "0T$", AB_CD, 5, "c", PROCEED},
        CommandCase{"T_0TFromZ", AB_CD, 6, "0T$", AB_CD, 6, "cd", PROCEED},
        CommandCase{"T_0TAtTheStart", AB_CD, 0, "0T$", AB_CD, 0, "", PROCEED},
        CommandCase{"T_0TOnTheFirstLine", AB_CD, 2, "0T$", AB_CD, 2, "ab", PROCEED},
        CommandCase{"T_0TAtALineStart", AB_CD, 4, "0T$", AB_CD, 4, "", PROCEED},
        CommandCase{"T_0TBetweenCrAndLf", AB_CD, 3, "0T$", AB_CD, 3, "ab\n", PROCEED},
        CommandCase{"T_0TAfterCrLfAtTheEnd", "ab\r\n", 4, "0T$", "ab\r\n", 4, "", PROCEED},
        CommandCase{"T_0TAfterCrAtTheEnd", "ab\r", 3, "0T$", "ab\r", 3, "ab\n", PROCEED},
        CommandCase{"T_0TAfterLoneCr", "ab\rcd", 3, "0T$", "ab\rcd", 3, "ab\n", PROCEED},
        CommandCase{"T_MinusTAlsoThePreviousLine", AB_CD, 5, "-T$", AB_CD, 5, "ab\nc", PROCEED},
        CommandCase{"T_MinusTOnTheFirstLine", AB_CD, 1, "-T$", AB_CD, 1, "a", PROCEED},
        CommandCase{"T_Minus2TFewerLines", AB_CD, 5, "-2T$", AB_CD, 5, "ab\nc", PROCEED},
        CommandCase{"T_MinusTInTheMiddle", FIVE_LINES, 7, "-T$", FIVE_LINES, 7, "2\n3", PROCEED},
        CommandCase{"T_0TBack141", "ab\x8d\ncd", 6, "0T$", "ab\x8d\ncd", 6, "cd", PROCEED},
        CommandCase{"T_OnEmptyBuffer", "", 0, "T0T-T$", "", 0, "", PROCEED},
        // V: the current line, and n - 1 lines on either side.
        CommandCase{"V_SecondLine", AB_CD, 5, "V$", AB_CD, 5, "cd", PROCEED},
        CommandCase{"V_FirstLine", AB_CD, 1, "V$", AB_CD, 1, "ab\n", PROCEED},
        CommandCase{"V_AtTheStart", AB_CD, 0, "V$", AB_CD, 0, "ab\n", PROCEED},
        CommandCase{"V_AtALineStart", AB_CD, 4, "V$", AB_CD, 4, "cd", PROCEED},
        CommandCase{"V_BetweenCrAndLfTypesBothLines", AB_CD, 3, "V$", AB_CD, 3, "ab\ncd", PROCEED},
        CommandCase{"V_MiddleLine", THREE_LINES, 7, "v$", THREE_LINES, 7, "two\n", PROCEED},
        CommandCase{"V_2VThreeLines", FIVE_LINES, 7, "2V$", FIVE_LINES, 7, "2\n3\n4\n", PROCEED},
        CommandCase{"V_Minus2VIs2V", FIVE_LINES, 7, "-2V$", FIVE_LINES, 7, "2\n3\n4\n", PROCEED},
        CommandCase{"V_3VFewerLinesAtTheEnds", THREE_LINES, 7, "3V$", THREE_LINES, 7,
                    "one\ntwo\nthree", PROCEED},
        CommandCase{"V_0VTheWholeBuffer", FIVE_LINES, 7, "0V$", FIVE_LINES, 7, "1\n2\n3\n4\n5\n",
                    PROCEED},
        CommandCase{"V_Character141", "ab\x8d\ncd\x8d\nef", 5, "V$", "ab\x8d\ncd\x8d\nef", 5,
                    "cd\n", PROCEED},
        CommandCase{"V_OnEmptyBuffer", "", 0, "V0V$", "", 0, "", PROCEED},
        // HT: the whole buffer.
        CommandCase{"HT_AllOfIt", AB_CD, 3, "HT$", AB_CD, 3, "ab\ncd", PROCEED},
        CommandCase{"HT_LowerCase", AB_CD, 3, "ht$", AB_CD, 3, "ab\ncd", PROCEED},
        CommandCase{"HT_OnEmptyBuffer", "", 0, "HT$", "", 0, "", PROCEED},
        // Caret notation; ESC as "$"; 127 as a caret and the byte 191; a top
        // bit cleared; an LF after anything but a CR as a new line.
        CommandCase{"HT_VisibleForms",
                    std::string("a\x01\x7f\x1b\0\x1c\x0c", 7) + "b\x8d\x8a" + "c\xc1\t\nd", 0,
                    "HT$", std::string("a\x01\x7f\x1b\0\x1c\x0c", 7) + "b\x8d\x8a" + "c\xc1\t\nd",
                    0, "a^A^\xbf$^@^\\^Lb\ncA\t\nd", PROCEED},
        // Typeout does not stop the command string.
        CommandCase{"T_ThenAnError", AB_CD, 0, "T9C$", AB_CD, 6, "ab\n?POP, pointer off page\n\a",
                    ABANDON}),
    orvi_test::CaseName());

// ^O typed during a typeout: the keys before the mark count as typed
// ahead; type_char reads one of them after each new line or tab.
struct CtrlOCase {
  const char* name;
  std::string buffer;
  std::string keys;  ///< all typed ahead
  std::string command;
  std::string want_output;
  std::size_t want_keys_read;
};

std::ostream& operator<<(std::ostream& os, const CtrlOCase& c) { return os << c.name; }

class TypeoutCtrlO : public testing::TestWithParam<CtrlOCase> {};

TEST_P(TypeoutCtrlO, StopsTheRestOfTheTypeout) {
  const CtrlOCase& c = GetParam();
  EditorHarness h("");
  h.set_buffer(c.buffer, 0);
  h.echo_esc();
  h.keyboard().add_keys(c.keys);
  h.keyboard().type_ahead(c.keys.size());
  h.execute(c.command);
  EXPECT_EQ(h.transcript(), c.want_output);
  EXPECT_EQ(h.keyboard().keys_read(), c.want_keys_read);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypeoutCtrlO,
    testing::Values(
        CtrlOCase{"AfterTheFirstLine", THREE_LINES, "\x0f", "HT$", "one\n^O\n", 1},
        CtrlOCase{"OnlyFifteenIsCtrlO", THREE_LINES, "\x8f\x8f\x8f", "HT$", "one\ntwo\nthree", 2},
        CtrlOCase{"AfterATab", "a\tb\r\nc", "\x0f", "HT$", "a\t^O\n", 1},
        // One key per new line: the first is lost, the second is the ^O.
        CtrlOCase{"OtherKeyIsDiscarded", THREE_LINES, "x\x0f", "HT$", "one\ntwo\n^O\n", 2},
        CtrlOCase{"NoKeyReadWithoutANewLine", "abc", "\x0f", "HT$", "abc", 0},
        // The rest of the command string types nothing, but its messages
        // are still printed.
        CtrlOCase{"LaterTypeoutsSuppressed", THREE_LINES, "\x0f", "HTHT0V99C$",
                  "one\n^O\n?POP, pointer off page\n\a", 1}),
    orvi_test::CaseName());

// The next command string types out again.
TEST(TypeoutCtrlOSuppression, EndsWithTheCommandString) {
  EditorHarness h("");
  h.keyboard().add_keys("\x0f");
  h.set_buffer(THREE_LINES, 0);
  h.keyboard().type_ahead(1);
  h.execute("HT$");
  h.execute("T$");
  EXPECT_EQ(h.transcript(), "one\n^O\none\n");
}

}  // namespace
