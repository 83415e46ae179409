/*
 * Drives the command interpreter from the outside and compares everything it leaves behind:
 * console text, pointer, buffer, output bytes and how the run ended. Single command strings go
 * straight to execute(), either on a buffer set by hand or on pages read from an input, while the
 * later suites feed keys through the whole prompt, echo and execute loop. Nearly all cases are
 * table rows, and each row builds a fresh harness, so no state passes from one to the next.
 * Expected transcripts are exact, so a change to a message, a line end or a bell shows up here.
 */
#include "interpreter/command_loop.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"
#include "support/editor_harness.h"
#include "support/scripted_keyboard.h"

namespace {

using namespace std::string_literals;
using orvi::EditOutcome;
using orvi::Step;
using orvi_test::EditorHarness;

// Full message texts, bell included. A message alone does not tell how the string ends: in the
// tables below NAE and UTC leave Step::proceed, while BNI, PDO, NPA and POP go with Step::abandon.
const std::string NAE = "?NAE, No arg before =\n\a";
const std::string BNI = "?BNI, Not in iteration\n\a";
const std::string PDO = "?PDO, Push-down list overflow\n\a";
const std::string UTC = "?UTC, Unterminated command\n\a";
const std::string NPA = "?NPA, Negative page argument\n\a";
const std::string POP = "?POP, pointer off page\n\a";

// Takes the characters as the console shows them, not as typed: "x" is reported as "X", byte 1 as
// "^A", and a second letter missing after F as "F$".
std::string ill(const std::string& characters) {
  return "?ILL, Illegal command '" + characters + "'\n\a";
}
// Only a wrong letter after E gives this message; after F or H the same mistake is an ILL that
// names both letters.
std::string iec(const std::string& letter) {
  return "?IEC, Illegal character '" + letter + "' after E\n\a";
}

// One command string ("$" is ESC) on the buffer "abcdef".
struct Case {
  const char* name;
  int pointer_before;
  // Handed to execute() without the two closing ESCs, so nothing is echoed and the transcript
  // holds only what the commands print.
  std::string command;
  std::string transcript;
  int pointer_after;
  Step step;
  // The default lets a row that changes no text stop at the step; a row whose command inserts or
  // deletes must give the whole buffer.
  std::string buffer_after = "abcdef";
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// A failure then shows the row's name instead of a dump of the object's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CommandString : public ::testing::TestWithParam<Case> {};

TEST_P(CommandString, RunsLeftToRight) {
  const Case& c = GetParam();
  EditorHarness h("");
  // The text is set directly, not read from the input, which is empty; pointers therefore run from
  // 0 to 6.
  h.set_buffer("abcdef", c.pointer_before);
  EXPECT_EQ(h.execute(c.command), c.step);
  EXPECT_EQ(h.transcript(), c.transcript);
  EXPECT_EQ(h.pointer(), c.pointer_after);
  EXPECT_EQ(h.buffer(), c.buffer_after);
}

// Numbers are held in 16 signed bits and wrap: 40000 gives 40000 - 65536 = -25536, and 10000000
// leaves 38528 after 152 * 65536 is taken off, which reads as -27008. Dot, B and Z may follow one
// another in that order, the last one giving the value; out of that order, or after digits, the
// letter is taken as a command and is illegal. A sign with nothing after it counts as no argument,
// and an ESC drops an argument already read.
const Case kArguments[] = {
    {"Digits", 2, "17=", "17\n", 2, Step::proceed},
    {"LeadingZeros", 2, "-007=", "-7\n", 2, Step::proceed},
    {"WrapsPast32767", 2, "40000=", "-25536\n", 2, Step::proceed},
    {"NegativeWraps", 2, "-40000=", "25536\n", 2, Step::proceed},
    {"Largest", 2, "32767=", "32767\n", 2, Step::proceed},
    {"OnePastLargest", 2, "32768=", "-32768\n", 2, Step::proceed},
    {"MinusSmallest", 2, "-32768=", "-32768\n", 2, Step::proceed},
    {"WrapsToZero", 2, "65536=", "0\n", 2, Step::proceed},
    {"WrapsEveryDigit", 2, "10000000=", "-27008\n", 2, Step::proceed},
    {"PlusDigits", 2, "+5=", "5\n", 2, Step::proceed},
    {"MinusDigits", 2, "-5=", "-5\n", 2, Step::proceed},
    {"NoArgument", 2, "=", NAE, 2, Step::proceed},
    {"MinusAloneIsNoArgument", 2, "-=", NAE, 2, Step::proceed},
    {"PlusAloneIsNoArgument", 2, "+=", NAE, 2, Step::proceed},
    {"Dot", 2, ".=", "2\n", 2, Step::proceed},
    {"MinusDot", 2, "-.=", "-2\n", 2, Step::proceed},
    {"Z", 2, "Z=", "6\n", 2, Step::proceed},
    {"LowerZ", 2, "z=", "6\n", 2, Step::proceed},
    {"MinusZ", 3, "-Z=", "-6\n", 3, Step::proceed},
    {"B", 2, "B=", "0\n", 2, Step::proceed},
    {"LowerB", 2, "b=", "0\n", 2, Step::proceed},
    {"DotThenB", 2, ".B=", "0\n", 2, Step::proceed},
    {"DotThenZ", 2, ".Z=", "6\n", 2, Step::proceed},
    {"BThenZ", 2, "bZ=", "6\n", 2, Step::proceed},
    {"DotBZ", 2, ".BZ=", "6\n", 2, Step::proceed},
    {"ZThenDotIsACommand", 2, "Z.=", ill("."), 2, Step::abandon},
    {"ZThenBIsACommand", 2, "ZB=", ill("B"), 2, Step::abandon},
    {"DigitsThenZIsACommand", 2, "5Z=", ill("Z"), 2, Step::abandon},
    {"TwoSigns", 2, "+-5=", ill("-"), 2, Step::abandon},
    {"NoArithmetic", 2, "2+3C", ill("+"), 2, Step::abandon},
    {"SeveralEquals", 2, "1=2=.=", "1\n2\n2\n", 2, Step::proceed},
    {"NaeContinues", 2, "=C.=", NAE + "3\n", 3, Step::proceed},
    {"ArgumentBeforeEscDropped", 2, "5$=", NAE, 2, Step::proceed},
    {"ArgumentBeforeEscDoesNotReachTheCommand", 2, "3$C", "", 3, Step::proceed},
    {"ArgumentAtTheEndDropped", 2, "C5", "", 3, Step::proceed},
    {"OnlyEsc", 2, "$", "", 2, Step::proceed},
    {"OnlyEscs", 2, "$$$", "", 2, Step::proceed},
    {"Empty", 2, "", "", 2, Step::proceed},
};

// The generator names each test after its row. GoogleTest needs those names to be unique within
// one instantiation and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandString, ::testing::ValuesIn(kArguments),
                         orvi_test::CaseName());

// The pointer shows how far a string got: in "CQC" the first C moves it from 2 to 3 and the last
// never runs. A CR between commands is passed over, so "C\r\nC" complains only of the line feed.
// The NUL row needs the s suffix, since a plain "\0" literal would become an empty string and test
// nothing.
const Case kDispatch[] = {
    {"IllegalLetterIsFolded", 2, "x", ill("X"), 2, Step::abandon},
    {"IllegalAfterArgument", 2, "3q", ill("Q"), 2, Step::abandon},
    {"ErrorAbandonsTheRest", 2, "CQC", ill("Q"), 3, Step::abandon},
    {"BlankBetweenCommands", 2, "C C", ill(" "), 3, Step::abandon},
    {"CrBetweenCommands", 2, "C\r\nC", ill("\n"), 3, Step::abandon},
    {"LineFeedBetweenCommands", 2, "C\nC", ill("\n"), 3, Step::abandon},
    {"ControlCharacter", 2, "\x01", ill("^A"), 2, Step::abandon},
    {"NulCharacter", 2, "\0"s, ill("^@"), 2, Step::abandon},
    {"PunctuationIsNotFolded", 2, "{", ill("{"), 2, Step::abandon},
    {"BackquoteIsNotFolded", 2, "`", ill("`"), 2, Step::abandon},
    {"FWithWrongLetter", 2, "CFQC", ill("FQ"), 3, Step::abandon},
    {"FWithWrongLetterFolded", 2, "fq", ill("FQ"), 2, Step::abandon},
    {"FAtTheEnd", 2, "F", ill("F$"), 2, Step::abandon},
    {"HWithWrongLetter", 2, "HX", ill("HX"), 2, Step::abandon},
    {"HWithWrongLetterFolded", 2, "hz", ill("HZ"), 2, Step::abandon},
    {"HAtTheEnd", 2, "CH", ill("H$"), 3, Step::abandon},
    {"SecondLetterOfAnotherCommand", 2, "FT", ill("FT"), 2, Step::abandon},
    {"SecondLetterIsNotSkipped", 2, "HCC", ill("HC"), 2, Step::abandon},
    {"EWithWrongLetter", 2, "CEQC", iec("Q"), 3, Step::abandon},
    {"EWithWrongLetterFolded", 2, "eq", iec("Q"), 2, Step::abandon},
    {"EWithDigit", 2, "E1", iec("1"), 2, Step::abandon},
    {"EAtTheEnd", 2, "E", iec("$"), 2, Step::abandon},
    {"CaretC", 2, "^C", "", 2, Step::quit},
    {"CaretLowerC", 2, "^c", "", 2, Step::quit},
    {"CaretCAfterCommands", 2, "C5^CC", "", 3, Step::quit},
    {"CaretOther", 2, "^X", ill("^"), 2, Step::abandon},
    {"CaretAtTheEnd", 2, "C^", ill("^"), 3, Step::abandon},
    {"CaretCaretC", 2, "^^C", ill("^"), 2, Step::abandon},
    {"CaretEscC", 2, "^$C", ill("^"), 2, Step::abandon},
    {"CaretAfterArgument", 2, "3^X", ill("^"), 2, Step::abandon},
    {"EqualsInsideAnIteration", 2, "5=3<.=C>", "5\n2\n3\n4\n", 5, Step::proceed},
};

INSTANTIATE_TEST_SUITE_P(Dispatch, CommandString, ::testing::ValuesIn(kDispatch),
                         orvi_test::CaseName());

// A count of zero opens nothing: the body runs once, the closing bracket reports BNI, and a
// further "<" is accepted where an open iteration would give PDO. The loop goes back to the
// nearest "<" before the ">", even one inside inserted text. In "2<Ia<c$>" the first pass inserts
// "a<c" and leaves the pointer at 3; the second starts after the inner "<", runs c as a command
// and ends at 4.
const Case kIteration[] = {
    {"Count", 2, "3<C>", "", 5, Step::proceed},
    {"NegativeCountIgnoresTheSign", 2, "-3<C>", "", 5, Step::proceed},
    {"CountThenMore", 2, "2<C>R", "", 3, Step::proceed},
    {"DotCount", 2, ".<C>", "", 4, Step::proceed},
    {"ReopenedAfterClosing", 1, "2<C>2<C>", "", 5, Step::proceed},
    {"ZeroRunsOnceThenBni", 2, "0<C>", BNI, 3, Step::abandon},
    {"BRunsOnceThenBni", 2, "B<C>", BNI, 3, Step::abandon},
    {"DotAtZeroRunsOnceThenBni", 0, ".<C>", BNI, 1, Step::abandon},
    {"ZeroLeavesNoneOpenAtTheEnd", 2, "0<C", "", 3, Step::proceed},
    {"ZeroAllowsASecondOpen", 2, "0<C0<C>", BNI, 4, Step::abandon},
    {"ZeroThenCountedIteration", 2, "0<C2<C>", "", 5, Step::proceed},
    {"PdoAfterTheCommandsRan", 2, "2<C3<C>", PDO, 3, Step::abandon},
    // 40000 wraps to a negative count, which is an open iteration all the same.
    {"PdoWhenTheCountWrappedNegative", 2, "40000<C<C>", PDO, 3, Step::abandon},
    {"BniAfterTheCommandsRan", 2, "C>C", BNI, 3, Step::abandon},
    {"BniAlone", 2, ">", BNI, 2, Step::abandon},
    {"UtcAfterTheCommandsRan", 2, "2<C", UTC, 3, Step::proceed},
    {"UtcAfterAClosedIteration", 1, "2<C>3<C", UTC, 4, Step::proceed},
    {"DefaultCountEndedByAFailingCommand", 2, "<C>R", POP, 6, Step::abandon},
    {"LoopsBackToALessThanInsideText", 0, "2<Ia<c$>", "", 4, Step::proceed, "a<cabcdef"},
    {"ErrorInBodyAbandonsTheIteration", 4, "3<C>R", POP, 6, Step::abandon},
};

INSTANTIATE_TEST_SUITE_P(Iteration, CommandString, ::testing::ValuesIn(kIteration),
                         orvi_test::CaseName());

// Exact pass counts, each pass writing one page of an input made of form
// feeds alone.
struct Passes {
  const char* command;
  // Passes expected, which equals the pages and the bytes written, since each page is a single
  // form feed.
  int pages;
};

class IterationPasses : public ::testing::TestWithParam<Passes> {};

void PrintTo(const Passes& p, std::ostream* os) { *os << p.command; }

TEST_P(IterationPasses, WritesOnePagePerPass) {
  const Passes& p = GetParam();
  // The input must hold more pages than the largest count, 40000. P does nothing on an empty
  // buffer, so with a shorter input the loop would go on without writing and the count would come
  // out low.
  EditorHarness h(std::string(50000, '\f'));
  h.read_first_page();
  EXPECT_EQ(h.execute(p.command), Step::proceed);
  // Compared by size first: a diff of tens of thousands of lines is no help.
  const std::string output = h.output();
  EXPECT_EQ(output.size(), static_cast<std::size_t>(p.pages));
  EXPECT_EQ(output.find_first_not_of('\f'), std::string::npos);
  std::string pages;
  // Each write here prints "[Page]" because the input never runs out; near its end the messages
  // differ, as the page table below shows.
  for (int i = 0; i < p.pages; ++i) pages += "[Page]\n";
  const std::string transcript = h.transcript();
  EXPECT_EQ(transcript.size(), pages.size());
  EXPECT_TRUE(transcript == pages);
}

// A count above 32767 is held negative and still gives its full number of passes: 40000 starts at
// -25536, takes 7233 steps to wrap round to 32767 and 32767 more to reach 0. The sign is ignored,
// so "-40000" also makes 40000 passes, although "-40000=" prints 25536. Without a count there are
// 32766. The rows go by index, as their commands would not be valid test names.
INSTANTIATE_TEST_SUITE_P(Counts, IterationPasses,
                         ::testing::Values(Passes{"3<P>", 3}, Passes{"<P>", 32766},
                                           Passes{"32767<P>", 32767}, Passes{"32768<P>", 32768},
                                           Passes{"40000<P>", 40000}, Passes{"-40000<P>", 40000}));

// Page commands on the three pages "one\f", "two\f" and "three".
struct PageCase {
  const char* name;
  std::string command;
  std::string transcript;
  // Bytes in the output file. A page still in the buffer is not among them, which is how the EF
  // rows show that nothing more was written.
  std::string output;
  std::string buffer_after;
  int pointer_after;
  Step step;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PageCommands : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageCommands, MoveTextBetweenTheFiles) {
  const PageCase& c = GetParam();
  EditorHarness h("one\ftwo\fthree");
  h.read_first_page();
  // A fatal check, because every row counts its pages from this one; with another first page the
  // later comparisons would mean nothing.
  ASSERT_EQ(h.buffer(), "one\f");
  EXPECT_EQ(h.execute(c.command), c.step);
  EXPECT_EQ(h.transcript(), c.transcript);
  EXPECT_EQ(h.output(), c.output);
  EXPECT_EQ(h.buffer(), c.buffer_after);
  EXPECT_EQ(h.pointer(), c.pointer_after);
}

// The messages do not count pages. "2P" writes two pages but prints one "[Page]", because the
// second write brings in "three", the last page, and prints nothing; "[Eof]" comes when that page
// is written. A leaves the pointer where it was, while a P that writes sets it to 0. In "C0PC" the
// pointer ends at 1: the first C ran, and the error dropped the second.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageCommands,
    ::testing::Values(
        PageCase{"AppendOne", "2CA", "", "", "one\ftwo\f", 2, Step::proceed},
        PageCase{"AppendTwo", "2C2A", "", "", "one\ftwo\fthree", 2, Step::proceed},
        PageCase{"AppendPastTheEnd", "9a", "", "", "one\ftwo\fthree", 0, Step::proceed},
        PageCase{"AppendZero", "0A", "", "", "one\f", 0, Step::proceed},
        PageCase{"AppendNegative", "-2A", "", "", "one\f", 0, Step::proceed},
        PageCase{"WriteOne", "2CP", "[Page]\n", "one\f", "two\f", 0, Step::proceed},
        PageCase{"WriteTwo", "2P", "[Page]\n", "one\ftwo\f", "three", 0, Step::proceed},
        PageCase{"WriteAll", "3P", "[Page]\n[Eof]\n", "one\ftwo\fthree", "", 0, Step::proceed},
        PageCase{"WriteStopsAtEmptyBuffer", "9p", "[Page]\n[Eof]\n", "one\ftwo\fthree", "", 0,
                 Step::proceed},
        PageCase{"WriteOnEmptyBufferDoesNothing", "3PPA", "[Page]\n[Eof]\n", "one\ftwo\fthree", "",
                 0, Step::proceed},
        PageCase{"WriteZero", "C0PC", NPA, "", "one\f", 1, Step::abandon},
        PageCase{"WriteNegative", "-P", NPA, "", "one\f", 0, Step::abandon},
        PageCase{"Exit", "EX", "[Page]\n[Eof]\n", "one\ftwo\fthree", "", 0, Step::end_edit},
        PageCase{"ExitLowerCase", "Pex", "[Page]\n[Eof]\n", "one\ftwo\fthree", "", 0,
                 Step::end_edit},
        // An emptied page is no end of the input: EX goes on with the pages
        // after it. Only at the end of the input does an empty buffer end EX.
        PageCase{"ExitAfterEmptyingAPageKeepsTheLaterPages", "HKEX", "[Page]\n[Eof]\n",
                 "two\fthree", "", 0, Step::end_edit},
        PageCase{"ExitAfterEmptyingTheLastPageWritesNothingMore", "2PHKEX", "[Page]\n",
                 "one\ftwo\f", "", 0, Step::end_edit},
        PageCase{"WriteOnAnEmptiedPageDoesNothing", "HKPA", "", "", "two\f", 0, Step::proceed},
        PageCase{"ExitAfterTheEnd", "3PEX", "[Page]\n[Eof]\n", "one\ftwo\fthree", "", 0,
                 Step::end_edit},
        PageCase{"ExitStopsTheString", "EXQ", "[Page]\n[Eof]\n", "one\ftwo\fthree", "", 0,
                 Step::end_edit},
        PageCase{"EndWritesNothing", "CEF", "", "", "one\f", 1, Step::end_edit},
        PageCase{"EndAfterAPage", "Pef", "[Page]\n", "one\f", "two\f", 0, Step::end_edit}),
    orvi_test::CaseName());

TEST(PageCommandsOnePage, ExitOnASinglePagePrintsEof) {
  EditorHarness h("hello\r\n");
  h.read_first_page();
  EXPECT_EQ(h.execute("EX"), Step::end_edit);
  EXPECT_EQ(h.transcript(), "[Eof]\n");
  EXPECT_EQ(h.output(), "hello\r\n");
}

// With nothing to write, P, A and EX print neither "[Page]" nor "[Eof]", yet EX still ends the
// edit.
TEST(PageCommandsOnePage, EmptyInput) {
  EditorHarness h("");
  h.read_first_page();
  EXPECT_EQ(h.execute("PAEX"), Step::end_edit);
  EXPECT_EQ(h.transcript(), "");
  EXPECT_EQ(h.output(), "");
}

// The whole loop: prompt, echo, execution, and the state that each command
// string starts from.
struct LoopCase {
  const char* name;
  // Raw keys with "$" for ESC; two in a row end a command string, and the transcript echoes both
  // before the new line.
  std::string keys;
  std::string transcript;
  EditOutcome outcome;
  int pointer_after;
  std::string output;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class EditorLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(EditorLoop, PromptsAndExecutes) {
  const LoopCase& c = GetParam();
  EditorHarness h("one\ftwo");
  // Unlike execute(), run() is not preceded by read_first_page() here: the first row finds Z at 4,
  // the length of "one\f", at its first prompt.
  EXPECT_EQ(h.run(c.keys), c.outcome);
  EXPECT_EQ(h.transcript(), c.transcript);
  EXPECT_EQ(h.pointer(), c.pointer_after);
  EXPECT_EQ(h.output(), c.output);
}

// The pointer lasts from one string to the next, but an open iteration does not: "2<C" ends with
// UTC at pointer 1, and "C>" then moves to 2 and gets BNI instead of looping. When the keys run
// out, the unfinished "C" is echoed but not executed, so the pointer stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Loop, EditorLoop,
    ::testing::Values(LoopCase{"FirstPageAndPointerZero", ".=Z=$$EF$$", "*.=Z=$$\n0\n4\n*EF$$\n",
                               EditOutcome::ended, 0, ""},
                      LoopCase{"PointerCarriesOver", "2C$$.=$$EX$$",
                               "*2C$$\n*.=$$\n2\n*EX$$\n[Eof]\n", EditOutcome::ended, 0,
                               "one\ftwo"},
                      LoopCase{"ErrorPromptsAgain", "CQC$$.=$$EF$$",
                               "*CQC$$\n" + ill("Q") + "*.=$$\n1\n*EF$$\n", EditOutcome::ended, 1,
                               ""},
                      LoopCase{"IterationIsClosedForEachString", "2<C$$C>$$.=$$EF$$",
                               "*2<C$$\n" + UTC + "*C>$$\n" + BNI + "*.=$$\n2\n*EF$$\n",
                               EditOutcome::ended, 2, ""},
                      LoopCase{"OnlyEsc", "$$EF$$", "*$$\n*EF$$\n", EditOutcome::ended, 0, ""},
                      LoopCase{"CaretCQuits", "C$$^C$$", "*C$$\n*^C$$\n", EditOutcome::quit, 1, ""},
                      LoopCase{"KeysRunOut", "C$$C", "*C$$\n*C", EditOutcome::input_ended, 1, ""}),
    orvi_test::CaseName());

// Typeout and keys typed ahead of it, through the whole loop: ^O stops the
// typeout of its own command string only; other keys read after a new line
// are lost, and those not read there are dropped at the next prompt. Keys
// in the notation of marked_keys().
struct TypeAheadCase {
  const char* name;
  std::string input;
  std::string keys;
  std::string transcript;
};

void PrintTo(const TypeAheadCase& c, std::ostream* os) { *os << c.name; }

class LoopTypeAhead : public ::testing::TestWithParam<TypeAheadCase> {};

TEST_P(LoopTypeAhead, ShowsWhatTheUserWouldSee) {
  const TypeAheadCase& c = GetParam();
  // The harness supplies only the files here; the console is built by hand below, so that the
  // marked keys can drive it.
  EditorHarness h(c.input);
  orvi_test::ScriptedKeyboard keys(orvi_test::marked_keys(c.keys));
  orvi_test::CapturedOutput sink;
  {
    // Both objects work on keys and sink, which are declared outside the block and so outlive
    // them; the checks read the two after the editor and console are gone.
    orvi::Console console(keys, sink);
    orvi::Editor editor(console, h.edit());
    EXPECT_EQ(orvi::run_editor(editor), EditOutcome::ended);
  }
  EXPECT_EQ(sink.text, c.transcript);
  // Shows that the script was used to the end: no key was left behind when EF ended the edit.
  EXPECT_EQ(keys.keys_left(), 0u);
}

// With three line ends in the text, x, y and z are each read and lost after one of them. With a
// single line end only x is read there; y and z go at the next prompt, otherwise they would stand
// in front of EF and be echoed. An ^O hides typeout only, so the ILL message for Q still shows
// after it.
INSTANTIATE_TEST_SUITE_P(
    Typeout, LoopTypeAhead,
    ::testing::Values(TypeAheadCase{"CtrlOInTheEchoSuppressesOnlyItsString", "abc",
                                    "HT\n~^O#$$HT$$EF$$",
                                    "*HT\n^O\n\b \b\b \b$\n*HT$$\nabc*EF$$\n"},
                      TypeAheadCase{"CtrlODuringTypeout", "a\r\nb\r\nc\r\n", "HT$$~^OHT$$EF$$",
                                    "*HT$$\na\n^O\n*HT$$\na\nb\nc\n*EF$$\n"},
                      TypeAheadCase{"MessagesShowAfterCtrlO", "a\r\nb", "HTQ$$~^OEF$$",
                                    "*HTQ$$\na\n^O\n" + ill("Q") + "*EF$$\n"},
                      TypeAheadCase{"OneKeyLostAfterEachNewLine", "a\r\nb\r\nc\r\n",
                                    "HT$$~x~y~zEF$$", "*HT$$\na\nb\nc\n*EF$$\n"},
                      TypeAheadCase{"KeysNotReadAreDroppedAtThePrompt", "a\r\nb", "HT$$~x~y~zEF$$",
                                    "*HT$$\na\nb*EF$$\n"}),
    orvi_test::CaseName());

}  // namespace
