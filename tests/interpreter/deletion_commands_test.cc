// D, K and HK: what they delete, where the pointer is left, and D's
// refusal of a deletion past either end.

#include <string>

#include "interpreter/command_case.h"

namespace {

using orvi_test::AB_CD;
using orvi_test::ABANDON;
using orvi_test::CommandCase;
using orvi_test::PROCEED;
using orvi_test::THREE_LINES;

// D is all or nothing: when this message appears, the expected buffer and pointer are the ones
// from before the command.
const std::string DTB = "?DTB, Delete too big\n\a";
// Long enough to place the pointer at 100, so that 100 + 32700 = 32800 passes 32767. In 16 bits
// that sum would wrap to -32736 and look like a position before the end; the row expects the
// refusal all the same.
const std::string X200(200, 'x');

class DeletionCommands : public testing::TestWithParam<CommandCase> {};

// run_case checks the buffer, pointer, transcript and step together, so a refused D that still
// deleted something would fail.
TEST_P(DeletionCommands, DeleteAndLeaveThePointer) { orvi_test::run_case(GetParam()); }

// K stops at the ends of the buffer where D refuses: "2K" from 0 in "ab" CR LF "cd" deletes all of
// it without an error. For "-K" at 12 in the three lines, the scan starts at character 11, passes
// the CR at 9 and stops at the CR at 4, whose LF is 5; characters 6 to 12 go, leaving "one\r\nree"
// with the pointer at 5. In the "-DJK$" row the LF is deleted first, so K has to end at the CR
// that is now the last character.
INSTANTIATE_TEST_SUITE_P(
    Table, DeletionCommands,
    testing::Values(
        // D: characters after (n > 0) or before (n < 0) the pointer.
        CommandCase{"D_One", "abc", 1, "D$", "ac", 1, "", PROCEED},
        CommandCase{"D_ToTheEnd", "abc", 1, "2D$", "a", 1, "", PROCEED},
        CommandCase{"D_PastTheEnd", "abc", 1, "3D$", "abc", 1, DTB, ABANDON},
        CommandCase{"D_Zero", "abc", 1, "0D$", "abc", 1, "", PROCEED},
        CommandCase{"D_OneBefore", "abc", 1, "-D$", "bc", 0, "", PROCEED},
        CommandCase{"D_AllBefore", "abc", 2, "-2D$", "c", 0, "", PROCEED},
        CommandCase{"D_PastTheStart", "abc", 2, "-3D$", "abc", 2, DTB, ABANDON},
        CommandCase{"D_AbandonsTheRest", "abc", 0, "4DC$", "abc", 0, DTB, ABANDON},
        CommandCase{"D_ComparedWithoutWrapAround", X200, 100, "32700D$", X200, 100, DTB, ABANDON},
        CommandCase{"D_MostNegative", X200, 100, "-32768D$", X200, 100, DTB, ABANDON},
        CommandCase{"D_OnEmptyBuffer", "", 0, "D$", "", 0, DTB, ABANDON},
        CommandCase{"D_WholeBuffer", "abc", 0, "ZD$", "", 0, "", PROCEED},
        // K forward on "ab" CR LF "cd".
        CommandCase{"K_RestOfTheLastLine", AB_CD, 5, "K$", "ab\r\nc", 5, "", PROCEED},
        CommandCase{"K_FirstLineWithItsEnd", AB_CD, 0, "K$", "cd", 0, "", PROCEED},
        CommandCase{"K_RestOfTheFirstLine", AB_CD, 1, "K$", "acd", 1, "", PROCEED},
        CommandCase{"K_MoreLinesThanThereAre", AB_CD, 0, "2K$", "", 0, "", PROCEED},
        CommandCase{"K_BetweenCrAndLf", AB_CD, 3, "K$", "ab\r", 3, "", PROCEED},
        CommandCase{"K_AtTheEnd", AB_CD, 6, "K$", AB_CD, 6, "", PROCEED},
        CommandCase{"K_CrAtTheEnd", "ab\r", 0, "K$", "", 0, "", PROCEED},
        CommandCase{"K_CrAtZWithOldLfBehindIt", "ab\r\n", 4, "-DJK$", "", 0, "", PROCEED},
        CommandCase{"K_Character141", "ab\x8d\ncd", 0, "K$", "cd", 0, "", PROCEED},
        CommandCase{"K_TwoOfThree", THREE_LINES, 0, "2K$", "three", 0, "", PROCEED},
        // K backward: the scan starts at the second character before the
        // pointer.
        CommandCase{"K_0KDeletesToTheLineStart", AB_CD, 5, "0K$", "ab\r\nd", 4, "", PROCEED},
        CommandCase{"K_0KFromTheEnd", AB_CD, 6, "0K$", "ab\r\n", 4, "", PROCEED},
        CommandCase{"K_0KAtTheLineStart", AB_CD, 4, "0K$", AB_CD, 4, "", PROCEED},
        CommandCase{"K_0KBetweenCrAndLf", AB_CD, 3, "0K$", "\ncd", 0, "", PROCEED},
        CommandCase{"K_0KAfterLoneCrTakesTheCr", "ab\rcd", 3, "0K$", "cd", 0, "", PROCEED},
        CommandCase{"K_0KAfterCrAtTheEnd", "x\r\nab\r", 6, "0K$", "x\r\n", 3, "", PROCEED},
        CommandCase{"K_MinusKAtALineStart", AB_CD, 4, "-K$", "cd", 0, "", PROCEED},
        CommandCase{"K_MinusKFromTheEnd", AB_CD, 6, "-K$", "", 0, "", PROCEED},
        CommandCase{"K_MinusKAlsoThePreviousLine", THREE_LINES, 12, "-K$", "one\r\nree", 5, "",
                    PROCEED},
        CommandCase{"K_0KBack141", "ab\x8d\ncd", 5, "0K$", "ab\x8d\nd", 4, "", PROCEED},
        CommandCase{"K_ManyBack", THREE_LINES, 12, "-5K$", "ree", 0, "", PROCEED},
        CommandCase{"K_OnEmptyBuffer", "", 0, "K0K$", "", 0, "", PROCEED},
        // HK: the whole buffer.
        CommandCase{"HK_DeletesAll", AB_CD, 3, "HK$", "", 0, "", PROCEED},
        CommandCase{"HK_LowerCase", AB_CD, 3, "hkIx$", "x", 1, "", PROCEED},
        CommandCase{"H_WrongSecondLetter", AB_CD, 3, "HQ$", AB_CD, 3,
                    "?ILL, Illegal command 'HQ'\n\a", ABANDON}),
    orvi_test::CaseName());

}  // namespace
