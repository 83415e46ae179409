// S, N, FS and FN: where the pointer goes on success and failure, what is
// replaced, and N and FN paging on through a file of several pages.

#include <string>

#include "interpreter/command_case.h"
#include "support/case_name.h"

namespace {

using orvi::BUFFER_SIZE;
using orvi_test::AB_CD;
using orvi_test::ABANDON;
using orvi_test::CommandCase;
using orvi_test::EditorHarness;
using orvi_test::PROCEED;

// The want-strings are full console output, so the newline and the bell at the end belong to the
// comparison.
const std::string ISA = "?ISA, Illegal search arg\n\a";
// Expected alone in the full-buffer tests below: a replacement that doesn't fit reports this and
// not a search failure, because the string was found.
const std::string FUL = "?FUL, Buffer full\n\a";

// Takes the string as the console shows it, not as it was typed, and converts nothing itself.
// Callers pass "d\nx" for a typed d, CR LF, x, "x^@y" where a NUL was typed, "^Lthird" for a form
// feed, and "A" for the byte C1.
std::string failure(const std::string& s) { return "?SRH, Search failure '" + s + "'\n\a"; }

// Carries one table row into the test and has no state of its own. A row reads: name, buffer and
// pointer before, command, then the buffer, pointer, console output and step wanted after it.
class SearchCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(SearchCommands, FindAndReplace) { orvi_test::run_case(GetParam()); }

// Two rows on "aaa" fix where a counted search resumes. 2Saa matches at positions 1 and 2 and ends
// at 3, so counted matches may overlap; Saa$Saa$ leaves the pointer at 2 after the first search,
// one "a" remains, and the second fails with the pointer at 0. A row that expects abandon often
// has a C after the failing command: if that C ran, the wanted pointer would be off.
// FS_MadeReplacementsStay has only two matches for a count of 3: both stay replaced although the
// command fails.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchCommands,
    testing::Values(
        // S: the pointer ends after the match.
        CommandCase{"S_Found", "xxabcxx", 0, "Sabc$", "xxabcxx", 5, "", PROCEED},
        CommandCase{"S_LowerFindsUpper", "xABC", 0, "Sabc$", "xABC", 4, "", PROCEED},
        CommandCase{"S_UpperFindsLower", "xabc", 0, "SABC$", "xabc", 4, "", PROCEED},
        CommandCase{"S_MixedCase", "xaBc", 0, "sAbC$", "xaBc", 4, "", PROCEED},
        CommandCase{"S_FromThePointerOn", "abcabc", 1, "Sabc$", "abcabc", 6, "", PROCEED},
        CommandCase{"S_AtThePointer", "abcabc", 3, "Sabc$", "abcabc", 6, "", PROCEED},
        CommandCase{"S_AtTheVeryEnd", "abc", 0, "Sbc$", "abc", 3, "", PROCEED},
        CommandCase{"S_OneCharacter", "abc", 0, "Sc$", "abc", 3, "", PROCEED},
        CommandCase{"S_FirstOfTwo", "abab", 0, "Sab$", "abab", 2, "", PROCEED},
        CommandCase{"S_CountTwo", "abab", 0, "2Sab$", "abab", 4, "", PROCEED},
        CommandCase{"S_CountTooHigh", "abab", 0, "3Sab$", "abab", 0, failure("ab"), ABANDON},
        CommandCase{"S_CountedMatchesOverlap", "aaa", 0, "2Saa$", "aaa", 3, "", PROCEED},
        CommandCase{"S_SeparateSearchesDoNot", "aaa", 0, "Saa$Saa$", "aaa", 0, failure("aa"),
                    ABANDON},
        CommandCase{"S_CrInTheStringIsCrLf", AB_CD, 0, "Sb\r\nc$", AB_CD, 5, "", PROCEED},
        CommandCase{"S_FailureShowsTheCrLf", AB_CD, 0, "Sd\r\nx$", AB_CD, 0, failure("d\nx"),
                    ABANDON},
        // Failures leave the pointer at 0 and abandon the rest.
        CommandCase{"S_OnlyBeforeThePointer", "abcxyz", 3, "Sab$", "abcxyz", 0, failure("ab"),
                    ABANDON},
        CommandCase{"S_NoMatchPastZ", "abc", 0, "Sbcd$", "abc", 0, failure("bcd"), ABANDON},
        CommandCase{"S_AtZ", "abc", 3, "Sc$", "abc", 0, failure("c"), ABANDON},
        CommandCase{"S_OnEmptyBuffer", "", 0, "Sa$", "", 0, failure("a"), ABANDON},
        CommandCase{"S_FailureAbandonsTheRest", "abc", 1, "Sx$2C$", "abc", 0, failure("x"),
                    ABANDON},
        // The message shows the string as "%s" does: up to a NUL (a typed ^@).
        CommandCase{"S_FailureShowsTheWholeStringANulIncluded", "abc", 0, std::string("Sx\0y$", 5),
                    "abc", 0, failure("x^@y"), ABANDON},
        CommandCase{"S_NulIsSearchedFor", std::string("a\0b", 3), 0, std::string("S\0b$", 4),
                    std::string("a\0b", 3), 3, "", PROCEED},
        // Only a-z are folded; every other byte matches only itself.
        CommandCase{"S_193NotFoundByCapital", "x\xc1y", 0, "SA$", "x\xc1y", 0, failure("A"),
                    ABANDON},
        CommandCase{"S_193NotFoundBySmall", "x\xc1y", 0, "Sa$", "x\xc1y", 0, failure("a"), ABANDON},
        CommandCase{"S_HighByteFindsItself", "x\xe1y", 0, "S\xe1$", "x\xe1y", 2, "", PROCEED},
        CommandCase{"S_HighBytesAreNotFolded", "x\xe1y", 0, "S\xc1$", "x\xe1y", 0, failure("A"),
                    ABANDON},
        CommandCase{"S_BraceIsNoBracket", "x{y", 0, "S[$", "x{y", 0, failure("["), ABANDON},
        CommandCase{"S_BracketIsNoBrace", "x[y", 0, "S{$", "x[y", 0, failure("{"), ABANDON},
        CommandCase{"S_141IsNoCr", "ab\x8d\ncd", 0, "Sb\r\nc$", "ab\x8d\ncd", 0, failure("b\nc"),
                    ABANDON},
        // The count must be at least 1; the pointer stays.
        CommandCase{"S_ZeroCount", "abab", 2, "0Sab$", "abab", 2, ISA, ABANDON},
        CommandCase{"S_NegativeCount", "abab", 2, "-1Sab$", "abab", 2, ISA, ABANDON},
        CommandCase{"S_SignAloneIsMinusOne", "abab", 2, "-Sab$", "abab", 2, ISA, ABANDON},
        CommandCase{"S_WrappedCount", "abab", 2, "40000Sab$", "abab", 2, ISA, ABANDON},
        CommandCase{"N_ZeroCount", "abab", 2, "0Nab$", "abab", 2, ISA, ABANDON},
        // An empty string searches nothing and the next command runs.
        CommandCase{"S_EmptyString", "abc", 1, "S$C$", "abc", 2, "", PROCEED},
        CommandCase{"N_EmptyString", "abc", 1, "N$C$", "abc", 2, "", PROCEED},
        // FS: replace, the pointer after the replacement.
        CommandCase{"FS_Replace", "xfooy", 0, "FSfoo$bar$", "xbary", 4, "", PROCEED},
        CommandCase{"FS_AnyCase", "xFoOy", 0, "fsfoo$bar$", "xbary", 4, "", PROCEED},
        CommandCase{"FS_Longer", "xfooy", 0, "FSfoo$longer$", "xlongery", 7, "", PROCEED},
        CommandCase{"FS_EmptyReplacementDeletes", "xfooy", 0, "FSfoo$$", "xy", 1, "", PROCEED},
        CommandCase{"FS_CountThree", "aaa", 0, "3FSa$aa$", "aaaaaa", 6, "", PROCEED},
        CommandCase{"FS_ReplacementNotSearchedAgain", "a", 0, "<FSa$aa$>", "aa", 0, failure("a"),
                    ABANDON},
        CommandCase{"FS_MadeReplacementsStay", "axa", 0, "3FSa$b$", "bxb", 0, failure("a"),
                    ABANDON},
        CommandCase{"FS_CrInBothStrings", AB_CD, 0, "FSb\r\nc$\r\nX\r\n$", "a\r\nX\r\nd", 6, "",
                    PROCEED},
        CommandCase{"FS_FailureShowsOnlyTheSearchString", "abc", 1, "FSx$y$C$", "abc", 0,
                    failure("x"), ABANDON},
        CommandCase{"FS_EmptySearchStringDoesNothing", "abc", 1, "FS$x$C$", "abc", 2, "", PROCEED},
        CommandCase{"FN_EmptySearchStringDoesNothing", "abc", 1, "FN$x$C$", "abc", 2, "", PROCEED},
        CommandCase{"FS_ZeroCount", "abc", 1, "0FSa$b$", "abc", 1, ISA, ABANDON},
        CommandCase{"FN_NegativeCount", "abc", 1, "-2FNa$b$", "abc", 1, ISA, ABANDON},
        CommandCase{"F_WrongSecondLetter", "abc", 1, "FQ$", "abc", 1,
                    "?ILL, Illegal command 'FQ'\n\a", ABANDON}),
    orvi_test::CaseName());

// A replacement that would make Z exceed BUFFER_SIZE is not made.
TEST(ReplaceIntoFullBuffer, LeavesTheStringAndThePointerAfterIt) {
  EditorHarness h("");
  // One byte is left free, while putting four characters in place of two needs two more: Z would
  // become BUFFER_SIZE + 1.
  const std::string rest(static_cast<std::size_t>(BUFFER_SIZE - 5), 'x');
  h.set_buffer("ab" + rest + "ab", 0);  // Z = BUFFER_SIZE - 1
  // The C behind the FS must not run; it would move the pointer on from 2 to 3.
  EXPECT_EQ(h.execute("FSab$wxyz$C$"), orvi::Step::abandon);
  EXPECT_EQ(h.transcript(), FUL);
  EXPECT_EQ(h.buffer(), "ab" + rest + "ab");
  // The search has already moved the pointer past the first "ab" when the replacement is refused.
  // This differs from a failed search, which leaves it at 0.
  EXPECT_EQ(h.pointer(), 2);
}

TEST(ReplaceIntoFullBuffer, KeepsTheReplacementsThatFit) {
  EditorHarness h("");
  // Two bytes are free, exactly what the first replacement adds, so this also checks that Z may
  // equal BUFFER_SIZE.
  const std::string rest(static_cast<std::size_t>(BUFFER_SIZE - 6), 'x');
  h.set_buffer("ab" + rest + "ab", 0);  // Z = BUFFER_SIZE - 2
  // The first replacement fills the buffer to the last byte; the second
  // would not fit.
  EXPECT_EQ(h.execute("2FSab$xyzw$"), orvi::Step::abandon);
  // The second "ab" is found, so the complaint is about room and not about the search.
  EXPECT_EQ(h.transcript(), FUL);
  EXPECT_EQ(h.z(), BUFFER_SIZE);
  EXPECT_EQ(h.buffer(), "xyzw" + rest + "ab");
  // The second match is the last two characters of the full buffer, so the position after it is Z
  // itself.
  EXPECT_EQ(h.pointer(), BUFFER_SIZE);
}

TEST(ReplaceIntoFullBuffer, ShorterReplacementInFullBuffer) {
  EditorHarness h("");
  // No byte is free at the start. The replacement must still go through, since what counts is the
  // net change: two characters out and one in leave Z at BUFFER_SIZE - 1.
  const std::string rest(static_cast<std::size_t>(BUFFER_SIZE - 2), 'x');
  h.set_buffer("ab" + rest, 0);  // Z = BUFFER_SIZE
  EXPECT_EQ(h.execute("FSab$c$"), orvi::Step::proceed);
  EXPECT_EQ(h.buffer(), "c" + rest);
  EXPECT_EQ(h.pointer(), 1);
  EXPECT_EQ(h.transcript(), "");
}

// N and FN over a file of pages ended by form feeds.
const std::string PAGE1 = "first page\r\n\f";
const std::string PAGE2 = "second page\r\n\f";
// No form feed ends this page, so the end of the file does. Rows that search past it expect
// "[Eof]", while a file ending with PAGE2's form feed expects none.
const std::string PAGE3 = "third page, target here\r\n";

// One run of a paging command. The output file and the buffer are checked apart, because a page is
// written only when the search leaves it; the page with the match is still in the buffer.
struct PagedCase {
  const char* name;
  std::string input;
  std::string command;
  // Pages passed so far, including replacements made in them; empty if the search never left the
  // first page.
  std::string want_output_file;
  std::string want_buffer;
  // Counted within the page in the buffer, not within the file: "target" takes positions 13 to 18
  // of PAGE3, hence 18 there.
  int want_pointer;
  std::string want_console;
  orvi::Step want_step;
};

// GoogleTest prints a parameter with this when a case fails; the name alone keeps whole pages out
// of the message.
std::ostream& operator<<(std::ostream& os, const PagedCase& c) { return os << c.name; }

class PagedSearch : public testing::TestWithParam<PagedCase> {};

TEST_P(PagedSearch, WritesThePagesItPasses) {
  const PagedCase& c = GetParam();
  EditorHarness h(c.input);
  // Needed before the command: N on an empty buffer fails without reading on, as the row
  // N_OnEmptyBufferReadsNoMore shows, so without this no case would ever page.
  h.read_first_page();
  const orvi::Step step = h.execute(c.command);
  // These checks don't stop at the first mismatch, so one run shows file, buffer, pointer, console
  // and step together.
  EXPECT_EQ(h.output(), c.want_output_file);
  EXPECT_EQ(h.buffer(), c.want_buffer);
  EXPECT_EQ(h.pointer(), c.want_pointer);
  EXPECT_EQ(h.transcript(), c.want_console);
  EXPECT_EQ(step, c.want_step);
}

// Each page is searched by itself, so "\fthird" fails although PAGE2 ends with the form feed and
// PAGE3 starts with "third". A count carries over: 3Npage takes one match from each page and ends
// at 10 in PAGE3. When nothing is found, the whole file has gone to the output and the buffer is
// empty. In the <FNold$new$> row the loop ends only through such a failure, so it wants abandon
// even though each "old" was replaced.
INSTANTIATE_TEST_SUITE_P(
    Pages, PagedSearch,
    testing::Values(PagedCase{"N_OnTheFirstPageWritesNothing", PAGE1 + PAGE2, "Npage$", "", PAGE1,
                              10, "", PROCEED},
                    PagedCase{"N_OnPageThree", PAGE1 + PAGE2 + PAGE3, "Ntarget$", PAGE1 + PAGE2,
                              PAGE3, 18, "[Page]\n", PROCEED},
                    PagedCase{"N_CountGoesOnToLaterPages", PAGE1 + PAGE2 + PAGE3, "3Npage$",
                              PAGE1 + PAGE2, PAGE3, 10, "[Page]\n", PROCEED},
                    PagedCase{"N_NeverFound", PAGE1 + PAGE2 + PAGE3, "Nmissing$C$",
                              PAGE1 + PAGE2 + PAGE3, "", 0, "[Page]\n[Eof]\n" + failure("missing"),
                              ABANDON},
                    PagedCase{"N_NeverFoundInFileEndingWithFormFeed", PAGE1 + PAGE2, "Nmissing$",
                              PAGE1 + PAGE2, "", 0, "[Page]\n" + failure("missing"), ABANDON},
                    PagedCase{"N_NoMatchAcrossAPageBoundary", PAGE1 + PAGE2 + PAGE3, "N\fthird$",
                              PAGE1 + PAGE2 + PAGE3, "", 0, "[Page]\n[Eof]\n" + failure("^Lthird"),
                              ABANDON},
                    PagedCase{"N_OnEmptyBufferReadsNoMore", PAGE1 + PAGE2, "HKNpage$", "", "", 0,
                              failure("page"), ABANDON},
                    PagedCase{"FN_OnPageThree", PAGE1 + PAGE2 + PAGE3, "FNtarget$goal$",
                              PAGE1 + PAGE2, "third page, goal here\r\n", 16, "[Page]\n", PROCEED},
                    PagedCase{"FN_EveryOccurrenceThroughTheFile",
                              "old, OLD\f"
                              "no match\f"
                              "bold old\r\n",
                              "<FNold$new$>",
                              "new, new\f"
                              "no match\f"
                              "bnew new\r\n",
                              "", 0, "[Page]\n[Eof]\n" + failure("old"), ABANDON},
                    PagedCase{"FN_NeverFound", PAGE1 + PAGE2, "FNmissing$x$", PAGE1 + PAGE2, "", 0,
                              "[Page]\n" + failure("missing"), ABANDON}),
    orvi_test::CaseName());

}  // namespace
