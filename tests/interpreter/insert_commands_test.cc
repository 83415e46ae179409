// I, nI and tab: what they insert and where the pointer is left; a CR
// typed inside the text; insertions that would not fit.

#include <string>

#include "console/read_command.h"
#include "interpreter/command_case.h"
#include "interpreter/command_loop.h"
#include "support/case_name.h"
#include "support/key_notation.h"

namespace {

using orvi::BUFFER_SIZE;
using orvi_test::ABANDON;
using orvi_test::CommandCase;
using orvi_test::EditorHarness;
using orvi_test::PROCEED;

const std::string IIA = "?IIA, Illegal insert arg\n\a";
const std::string FUL = "?FUL, Buffer full\n\a";

class InsertCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(InsertCommands, InsertAndLeaveThePointerAfter) { orvi_test::run_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, InsertCommands,
    testing::Values(
        CommandCase{"I_IntoEmptyBuffer", "", 0, "IHello$", "Hello", 5, "", PROCEED},
        CommandCase{"I_InTheMiddle", "ab", 1, "Ixy$", "axyb", 3, "", PROCEED},
        CommandCase{"I_AtTheStart", "ab", 0, "Ixy$", "xyab", 2, "", PROCEED},
        CommandCase{"I_AtTheEnd", "ab", 2, "Ixy$", "abxy", 4, "", PROCEED},
        CommandCase{"I_LowerCase", "ab", 1, "ixy$", "axyb", 3, "", PROCEED},
        CommandCase{"I_EmptyTextAndTheNextCommandRuns", "ab", 0, "I$Ix$", "xab", 1, "", PROCEED},
        CommandCase{"I_TwoInARow", "", 0, "Iab$Icd$", "abcd", 4, "", PROCEED},
        CommandCase{"I_TextWithCrLf", "", 0, "Iab\r\ncd$", "ab\r\ncd", 6, "", PROCEED},
        CommandCase{"I_ControlAndHighBytes", "", 0, "I\x01\x7f\xc1$", "\x01\x7f\xc1", 3, "",
                    PROCEED},
        // nI$ inserts the one character n & 127.
        CommandCase{"nI_CrThenLf", "", 0, "13I$10I$", "\r\n", 2, "", PROCEED},
        CommandCase{"nI_Letter", "ab", 1, "65I$", "aAb", 2, "", PROCEED},
        CommandCase{"nI_MinusOneIs127", "", 0, "-1I$", "\x7f", 1, "", PROCEED},
        CommandCase{"nI_200Is72", "", 0, "200I$", "H", 1, "", PROCEED},
        CommandCase{"nI_ZeroIsNul", "", 0, "BI$", std::string(1, '\0'), 1, "", PROCEED},
        CommandCase{"nI_DotIsThePointer", "abcdefghijklmnopqrstuvwxyz0123456789", 36, ".I$",
                    "abcdefghijklmnopqrstuvwxyz0123456789$", 37, "", PROCEED},
        CommandCase{"nI_WithTextIsIllegal", "ab", 1, "65Ix$", "ab", 1, IIA, ABANDON},
        CommandCase{"nI_IllegalAbandonsTheRest", "ab", 1, "65Ix$Iy$", "ab", 1, IIA, ABANDON},
        CommandCase{"nI_SignAloneIsNoArgument", "", 0, "-Ixy$", "xy", 2, "", PROCEED},
        CommandCase{"nI_PlusAloneIsNoArgument", "", 0, "+Ixy$", "xy", 2, "", PROCEED},
        // A tab is its own first character of text.
        CommandCase{"Tab_WithText", "ab", 1, "\tx$", "a\txb", 3, "", PROCEED},
        CommandCase{"Tab_Alone", "ab", 2, "\t$", "ab\t", 3, "", PROCEED},
        CommandCase{"Tab_WithArgumentIsIllegal", "ab", 1, "3\t$", "ab", 1, IIA, ABANDON},
        CommandCase{"Tab_InsideAnIText", "", 0, "Ia\tb$", "a\tb", 3, "", PROCEED}),
    orvi_test::CaseName());

// The path a user takes: the keys go through read_command, which stores a
// typed CR as CR LF (and keeps only the CR of a line that ^U cut back to),
// and the string is then executed.
struct TypedCase {
  const char* name;
  std::string keys;  ///< "$" is ESC
  std::string want_buffer;
  int want_pointer;
  std::string want_output;
};

std::ostream& operator<<(std::ostream& os, const TypedCase& c) { return os << c.name; }

class InsertTyped : public testing::TestWithParam<TypedCase> {};

TEST_P(InsertTyped, StoresWhatReadCommandStored) {
  const TypedCase& c = GetParam();
  EditorHarness h("");
  h.keyboard().add_keys(orvi_test::esc(c.keys));
  h.set_buffer("xy", 1);
  orvi::start_command_string(h.editor());
  ASSERT_TRUE(orvi::read_command(h.console(), h.editor().command));
  EXPECT_EQ(orvi::execute_command_string(h.editor()), orvi::Step::proceed);
  EXPECT_EQ(h.buffer(), c.want_buffer);
  EXPECT_EQ(h.pointer(), c.want_pointer);
  EXPECT_EQ(h.transcript(), c.want_output);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, InsertTyped,
    testing::Values(TypedCase{"CrIsInsertedAsCrLf", "Iab\rcd$$", "xab\r\ncdy", 7, "*Iab\ncd$$\n"},
                    TypedCase{"LineCutBackByCtrlUKeepsOnlyItsCr",
                              "Iab\rzz\x15"
                              "cd$$",
                              "xab\rcdy", 6, "*Iab\nzz^U\ncd$$\n"},
                    TypedCase{"TabKeyInsertsATab", "\tab$$", "x\taby", 4, "*\tab$$\n"}),
    orvi_test::CaseName());

// An insertion that would make Z exceed BUFFER_SIZE inserts nothing.
struct FullCase {
  const char* name;
  int free_space;        ///< BUFFER_SIZE - Z before
  std::string command;   ///< "$" is ESC
  std::string inserted;  ///< what stands at the start of the buffer after
  orvi::Step want_step;
  std::string want_output;
};

std::ostream& operator<<(std::ostream& os, const FullCase& c) { return os << c.name; }

class InsertIntoFullBuffer : public testing::TestWithParam<FullCase> {};

TEST_P(InsertIntoFullBuffer, InsertsAllOrNothing) {
  const FullCase& c = GetParam();
  EditorHarness h("");
  const std::string before(static_cast<std::size_t>(BUFFER_SIZE - c.free_space), 'a');
  h.set_buffer(before, 0);
  const orvi::Step step = h.execute(c.command);
  const std::string after = h.buffer();
  EXPECT_EQ(step, c.want_step);
  EXPECT_EQ(h.transcript(), c.want_output);
  EXPECT_EQ(h.z(), static_cast<int>(before.size() + c.inserted.size()));
  EXPECT_EQ(h.pointer(), static_cast<int>(c.inserted.size()));
  EXPECT_EQ(after.substr(0, c.inserted.size()), c.inserted);
  EXPECT_EQ(after.substr(c.inserted.size()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Capacity, InsertIntoFullBuffer,
    testing::Values(FullCase{"TextThatFitsExactly", 2, "Ixy$", "xy", orvi::Step::proceed, ""},
                    FullCase{"TextOneTooLong", 2, "Ixyz$", "", orvi::Step::abandon, FUL},
                    FullCase{"FullAbandonsTheRest", 2, "Ixyz$Ix$", "", orvi::Step::abandon, FUL},
                    FullCase{"CharacterIntoFullBuffer", 0, "65I$", "", orvi::Step::abandon, FUL},
                    FullCase{"TabIntoFullBuffer", 0, "\t$", "", orvi::Step::abandon, FUL},
                    FullCase{"EmptyTextIntoFullBuffer", 0, "I$", "", orvi::Step::proceed, ""},
                    // One character at a time fills the buffer to the last byte.
                    FullCase{"IterationFillsToTheByte", 5, "<Ix$>", "xxxxx", orvi::Step::abandon,
                             FUL},
                    // Three at a time: two fit, the third would not and is not made.
                    FullCase{"IterationLeavesNothingPartial", 7, "<Iabc$>", "abcabc",
                             orvi::Step::abandon, FUL}),
    orvi_test::CaseName());

}  // namespace
