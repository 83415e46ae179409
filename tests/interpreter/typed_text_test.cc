// Typed line ends in an LF file: each CR of the text of I, tab, S, N, FS
// and FN, with the LF after it where there is one, goes in and is searched
// for as one LF. nI inserts its byte as given, "?SRH" shows the string as
// typed, and a CR LF file keeps every typed line end as typed.

#include <gtest/gtest.h>

#include <string>

#include "core/limits.h"
#include "core/messages.h"
#include "interpreter/command_case.h"
#include "support/case_name.h"

namespace {

using orvi::LineEnds;
using orvi_test::ABANDON;
using orvi_test::PROCEED;

struct TypedLineEndCase {
  const char* name;
  LineEnds style;
  std::string buffer;
  int pointer;
  std::string command;  ///< as stored: a typed Enter is CR LF, "$" is ESC
  std::string want_buffer;
  int want_pointer;
  std::string want_output;
  orvi::Step want_step;
};

std::ostream& operator<<(std::ostream& os, const TypedLineEndCase& c) { return os << c.name; }

class TypedLineEnds : public testing::TestWithParam<TypedLineEndCase> {};

TEST_P(TypedLineEnds, GoInAndAreSearchedForInTheFilesStyle) {
  const TypedLineEndCase& c = GetParam();
  orvi_test::EditorHarness h("");
  h.edit().input.line_ends = c.style;
  h.set_buffer(c.buffer, c.pointer);
  EXPECT_EQ(h.execute(c.command), c.want_step);
  EXPECT_EQ(h.buffer(), c.want_buffer);
  EXPECT_EQ(h.pointer(), c.want_pointer);
  EXPECT_EQ(h.transcript(), c.want_output);
}

const LineEnds LF = LineEnds::lf;
const LineEnds CR_LF = LineEnds::cr_lf;

// "?SRH" quotes the string as typed, in the form the console shows.
std::string search_failure(const std::string& typed) {
  return orvi::quote(orvi::SEARCH_FAILURE, typed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedLineEnds,
    testing::Values(
        // I and tab.
        TypedLineEndCase{"Lf_IEnter", LF, "xy", 1, "Iab\r\ncd$", "xab\ncdy", 6, "", PROCEED},
        TypedLineEndCase{"Lf_ICrCutBackByCtrlU", LF, "xy", 1, "Iab\rcd$", "xab\ncdy", 6, "",
                         PROCEED},
        TypedLineEndCase{"Lf_IEnterThenCtrlJ", LF, "xy", 1, "Ia\r\n\nb$", "xa\n\nby", 5, "",
                         PROCEED},
        TypedLineEndCase{"Lf_IEnterOnly", LF, "", 0, "I\r\n\r\n$", "\n\n", 2, "", PROCEED},
        TypedLineEndCase{"Lf_Tab", LF, "xy", 1, "\ta\r\nb$", "x\ta\nby", 5, "", PROCEED},
        TypedLineEndCase{"Lf_nIInsertsItsByte", LF, "xy", 1, "13I$", "x\ry", 2, "", PROCEED},
        // Only the byte 13 is a CR: the 8D of a character ("\xc4\x8d" is
        // U+010D) and a lone 8D go in as they are.
        TypedLineEndCase{"Lf_ICharacterEndingIn8D", LF, "xy", 1, "I\xc4\x8d\r\n$", "x\xc4\x8d\ny",
                         4, "", PROCEED},
        TypedLineEndCase{"Lf_ILone8D", LF, "xy", 1, "I\x8d\n$", "x\x8d\ny", 3, "", PROCEED},
        TypedLineEndCase{"CrLf_IEnter", CR_LF, "xy", 1, "Iab\r\ncd$", "xab\r\ncdy", 7, "", PROCEED},
        TypedLineEndCase{"CrLf_ICrCutBackByCtrlU", CR_LF, "xy", 1, "Iab\rcd$", "xab\rcdy", 6, "",
                         PROCEED},
        // S: the pointer moves by the converted length.
        TypedLineEndCase{"Lf_S", LF, "one\ntwo\n", 0, "Sone\r\nt$", "one\ntwo\n", 5, "", PROCEED},
        TypedLineEndCase{"Lf_SThenInsert", LF, "one\ntwo\n", 0, "Se\r\n$Ix$", "one\nxtwo\n", 5, "",
                         PROCEED},
        TypedLineEndCase{"Lf_2S", LF, "a\nb\nc", 0, "2S\r\n$", "a\nb\nc", 4, "", PROCEED},
        TypedLineEndCase{"Lf_SNeverMatchesCrLf", LF, "x\r\ny", 0, "Sx\r\ny$", "x\r\ny", 0,
                         search_failure("x\r\ny"), ABANDON},
        TypedLineEndCase{"Lf_SCharacterEndingIn8D", LF, "a\xc4\x8d\nb", 0, "S\xc4\x8d\r\n$",
                         "a\xc4\x8d\nb", 4, "", PROCEED},
        TypedLineEndCase{"Lf_SInMixedText", LF, "x\r\nx\ny", 0, "Sx\ry$", "x\r\nx\ny", 6, "",
                         PROCEED},
        TypedLineEndCase{"CrLf_SMatchesCrLf", CR_LF, "x\r\nx\ny", 0, "Sx\r\n$", "x\r\nx\ny", 3, "",
                         PROCEED},
        TypedLineEndCase{"CrLf_SNeverMatchesLf", CR_LF, "x\ny", 0, "Sx\r\ny$", "x\ny", 0,
                         search_failure("x\r\ny"), ABANDON},
        // FS: searched for and put in as one LF.
        TypedLineEndCase{"Lf_FS", LF, "a\nb\n", 0, "FS\r\n$-\r\n$", "a-\nb\n", 3, "", PROCEED},
        TypedLineEndCase{"Lf_2FSJoinsLines", LF, "a\nb\nc", 0, "2FS\r\n$$", "abc", 2, "", PROCEED},
        TypedLineEndCase{"Lf_FSSplitsALine", LF, "a b", 0, "FS $\r\n$", "a\nb", 2, "", PROCEED},
        TypedLineEndCase{"Lf_FSFails", LF, "a\r\nb", 0, "FSa\r\n$x$", "a\r\nb", 0,
                         search_failure("a\r\n"), ABANDON},
        TypedLineEndCase{"CrLf_FS", CR_LF, "a\r\nb", 0, "FS\r\n$;\r\n$", "a;\r\nb", 4, "",
                         PROCEED}),
    orvi_test::CaseName());

// The buffer-full tests count what goes in: in an LF file a typed CR LF
// takes one position.
struct FullCase {
  const char* name;
  LineEnds style;
  int free_space;       ///< BUFFER_SIZE - Z before
  std::string command;  ///< run with the pointer at 0 on a buffer of "a"s
  std::string want_start;
  int want_pointer;
  orvi::Step want_step;
};

std::ostream& operator<<(std::ostream& os, const FullCase& c) { return os << c.name; }

class TypedLineEndsInAFullBuffer : public testing::TestWithParam<FullCase> {};

TEST_P(TypedLineEndsInAFullBuffer, CountTheConvertedLength) {
  const FullCase& c = GetParam();
  orvi_test::EditorHarness h("");
  h.edit().input.line_ends = c.style;
  const std::string before(static_cast<std::size_t>(orvi::BUFFER_SIZE - c.free_space), 'a');
  h.set_buffer(before, 0);
  EXPECT_EQ(h.execute(c.command), c.want_step);
  EXPECT_EQ(h.buffer().substr(0, c.want_start.size()), c.want_start);
  EXPECT_EQ(h.pointer(), c.want_pointer);
  EXPECT_EQ(h.transcript(), c.want_step == ABANDON ? orvi::BUFFER_FULL : "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedLineEndsInAFullBuffer,
    testing::Values(FullCase{"Lf_InsertFits", LF, 2, "Ix\r\n$", "x\na", 2, PROCEED},
                    FullCase{"CrLf_InsertDoesNotFit", CR_LF, 2, "Ix\r\n$", "aaa", 0, ABANDON},
                    FullCase{"Lf_ReplacementFits", LF, 0, "FSa$\r\n$", "\naa", 1, PROCEED},
                    FullCase{"CrLf_ReplacementDoesNotFit", CR_LF, 0, "FSa$\r\n$", "aaa", 1,
                             ABANDON},
                    FullCase{"Lf_ReplacementPastTheRoom", LF, 0, "FSa$\r\nb$", "aaa", 1, ABANDON}),
    orvi_test::CaseName());

}  // namespace
