// C, R, J and L: where the pointer goes, and where it is left when the
// command reports that it would leave the page.

#include <string>

#include "interpreter/command_case.h"

namespace {

using orvi_test::AB_CD;
using orvi_test::ABANDON;
using orvi_test::CommandCase;
using orvi_test::PROCEED;
using orvi_test::THREE_LINES;

// The rows expect this wording from C at both ends of the buffer and from R at its start. R also
// gives it when the sum wraps: -32767R at 1 asks for 1 + 32767 = 32768, which as a signed 16-bit
// number is -32768 and so lies before the start.
const std::string SMALL_P = "?POP, pointer off page\n\a";
// Differs from SMALL_P in one letter, so the two must stay separate. The rows expect it from R
// beyond the end, as in -5R at 1 of three characters (1 + 5 = 6), and from J at either end.
const std::string CAPITAL_P = "?POP, Pointer off page\n\a";
// Long enough for a pointer of 100 with text on both sides. There 32700C asks for 100 + 32700 =
// 32800, which wraps to -32736 in 16 bits, so the pointer is expected at 0 and not at 200.
const std::string X200(200, 'x');
// Tells a jump to the very end from one beyond it: 10J may stand at 10, after the last character,
// while 12J leaves the pointer at 9.
const std::string X10(10, 'x');

// Adds no state of its own; GoogleTest builds a new fixture object for each row.
class MovementCommands : public testing::TestWithParam<CommandCase> {};

// Runs once per row. A row gives text, pointer and command, then the text, pointer, message and
// step expected afterwards. The text is given twice because a movement must leave it unchanged;
// only the row with -D expects a different one.
TEST_P(MovementCommands, LeaveThePointerAndTheMessage) { orvi_test::run_case(GetParam()); }

// GoogleTest evaluates the rows in InitGoogleTest, after main has started, so the strings above
// are constructed by then. Test names made by CaseName must be unique within the suite and use
// only ASCII letters, digits and underscores. From 3 in "ab" CR LF "cd", the LF alone is no line
// end, so L finds none and stops one before the end, at 5. Where "cd" follows \x8a the literal is
// split, because the hex escape would take c and d as further digits.
INSTANTIATE_TEST_SUITE_P(
    Table, MovementCommands,
    testing::Values(
        // C: forward by characters.
        CommandCase{"C_OneForward", "abc", 0, "C$", "abc", 1, "", PROCEED},
        CommandCase{"C_ToTheEnd", "abc", 0, "3C$", "abc", 3, "", PROCEED},
        CommandCase{"C_Zero", "abc", 2, "0C$", "abc", 2, "", PROCEED},
        CommandCase{"C_NegativeGoesBack", "abc", 3, "-2C$", "abc", 1, "", PROCEED},
        CommandCase{"C_PastTheEndStopsAtZ", "abc", 0, "5C$", "abc", 3, SMALL_P, ABANDON},
        CommandCase{"C_PastTheStartStopsAt0", "abc", 1, "-5C$", "abc", 0, SMALL_P, ABANDON},
        CommandCase{"C_AbandonsTheRest", "abc", 0, "5C2R$", "abc", 3, SMALL_P, ABANDON},
        CommandCase{"C_WrapsBelowTheStart", X200, 100, "32700C$", X200, 0, SMALL_P, ABANDON},
        CommandCase{"C_WrapsAt32768", "abc", 1, "32767C$", "abc", 0, SMALL_P, ABANDON},
        CommandCase{"C_MostNegative", "abc", 3, "-32768C$", "abc", 0, SMALL_P, ABANDON},
        CommandCase{"C_OnEmptyBuffer", "", 0, "C$", "", 0, SMALL_P, ABANDON},
        // R: back by characters; only "beyond Z" has the capital P.
        CommandCase{"R_OneBack", "abc", 2, "R$", "abc", 1, "", PROCEED},
        CommandCase{"R_ToTheStart", "abc", 2, "2R$", "abc", 0, "", PROCEED},
        CommandCase{"R_PastTheStart", "abc", 2, "5R$", "abc", 0, SMALL_P, ABANDON},
        CommandCase{"R_NegativeGoesForward", "abc", 1, "-2R$", "abc", 3, "", PROCEED},
        CommandCase{"R_PastTheEnd", "abc", 1, "-5R$", "abc", 3, CAPITAL_P, ABANDON},
        CommandCase{"R_NegativeWrapsBelowTheStart", "abc", 1, "-32767R$", "abc", 0, SMALL_P,
                    ABANDON},
        CommandCase{"R_PastTheStartAbandonsTheRest", "abc", 1, "2RC$", "abc", 0, SMALL_P, ABANDON},
        // J: jump; past the end it stops one before the end.
        CommandCase{"J_ToTheStart", "abc", 3, "J$", "abc", 0, "", PROCEED},
        CommandCase{"J_SignAloneIsNoArgument", "abc", 3, "-J$", "abc", 0, "", PROCEED},
        CommandCase{"J_ToPosition", "abc", 0, "2J$", "abc", 2, "", PROCEED},
        CommandCase{"J_ZJ", "abc", 1, "ZJ$", "abc", 3, "", PROCEED},
        CommandCase{"J_BJ", "abc", 2, "bj$", "abc", 0, "", PROCEED},
        CommandCase{"J_ExactlyZ", X10, 0, "10J$", X10, 10, "", PROCEED},
        CommandCase{"J_PastTheEndStopsOneBefore", X10, 3, "12J$", X10, 9, CAPITAL_P, ABANDON},
        CommandCase{"J_NegativeStaysAtTheStart", "abc", 2, "-1J$", "abc", 0, CAPITAL_P, ABANDON},
        CommandCase{"J_PastTheEndOfEmptyBuffer", "", 0, "5J$", "", 0, CAPITAL_P, ABANDON},
        CommandCase{"J_AbandonsTheRest", "abc", 0, "9JR$", "abc", 2, CAPITAL_P, ABANDON},
        // L on "ab" CR LF "cd".
        CommandCase{"L_FromTheFirstLine", AB_CD, 1, "L$", AB_CD, 4, "", PROCEED},
        CommandCase{"L_FromTheStart", AB_CD, 0, "L$", AB_CD, 4, "", PROCEED},
        CommandCase{"L_LastLineStopsOneBeforeTheEnd", AB_CD, 5, "L$", AB_CD, 5, "", PROCEED},
        CommandCase{"L_AtTheEnd", AB_CD, 6, "L$", AB_CD, 6, "", PROCEED},
        CommandCase{"L_0LToTheLineStart", AB_CD, 5, "0L$", AB_CD, 4, "", PROCEED},
        CommandCase{"L_0LAtTheLineStart", AB_CD, 4, "0L$", AB_CD, 4, "", PROCEED},
        CommandCase{"L_0LFromTheEnd", AB_CD, 6, "0L$", AB_CD, 4, "", PROCEED},
        CommandCase{"L_0LOnTheFirstLine", AB_CD, 2, "0L$", AB_CD, 0, "", PROCEED},
        CommandCase{"L_MinusLToThePreviousLine", AB_CD, 6, "-L$", AB_CD, 0, "", PROCEED},
        CommandCase{"L_MinusLAtALineStart", AB_CD, 4, "-L$", AB_CD, 0, "", PROCEED},
        // The pointer between a CR and its LF.
        CommandCase{"L_0LBetweenCrAndLfGoesForward", AB_CD, 3, "0L$", AB_CD, 4, "", PROCEED},
        CommandCase{"L_LBetweenCrAndLf", AB_CD, 3, "L$", AB_CD, 5, "", PROCEED},
        // A CR with no LF after it.
        CommandCase{"L_0LAfterLoneCrStays", "ab\rcd", 3, "0L$", "ab\rcd", 3, "", PROCEED},
        CommandCase{"L_LOverLoneCr", "ab\rcd", 0, "L$", "ab\rcd", 3, "", PROCEED},
        CommandCase{"L_LastCharacterCrIsNeverSteppedOver", "ab\r", 0, "L$", "ab\r", 2, "", PROCEED},
        // -D leaves the old LF behind Z in memory; it is not part of the
        // buffer and so no line end.
        CommandCase{"L_0LAfterCrAtZ", "ab\r\n", 4, "-D0L$", "ab\r", 3, "", PROCEED},
        CommandCase{"L_CrLfAtTheEndReachesZ", "ab\r\n", 0, "L$", "ab\r\n", 4, "", PROCEED},
        // Line ends are recognised by their low seven bits.
        CommandCase{"L_Character141EndsALine", "ab\x8d\ncd", 0, "L$", "ab\x8d\ncd", 4, "", PROCEED},
        CommandCase{"L_Character138IsTheLf",
                    "ab\x8d\x8a"
                    "cd",
                    0, "L$",
                    "ab\x8d\x8a"
                    "cd",
                    4, "", PROCEED},
        CommandCase{"L_0LBack141", "ab\x8d\ncd", 6, "0L$", "ab\x8d\ncd", 4, "", PROCEED},
        // Counts over three lines.
        CommandCase{"L_TwoForward", THREE_LINES, 0, "2L$", THREE_LINES, 10, "", PROCEED},
        CommandCase{"L_MoreLinesThanThereAre", THREE_LINES, 0, "3L$", THREE_LINES, 14, "", PROCEED},
        CommandCase{"L_OneBackFromTheLastLine", THREE_LINES, 12, "-L$", THREE_LINES, 5, "",
                    PROCEED},
        CommandCase{"L_TwoBack", THREE_LINES, 12, "-2L$", THREE_LINES, 0, "", PROCEED},
        CommandCase{"L_ManyBack", THREE_LINES, 12, "-9L$", THREE_LINES, 0, "", PROCEED},
        CommandCase{"L_OnEmptyBuffer", "", 0, "L0L-L$", "", 0, "", PROCEED}),
    orvi_test::CaseName());

}  // namespace
