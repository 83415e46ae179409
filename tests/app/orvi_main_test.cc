/*
 * Drives whole runs of the program from tables of cases and compares the console text, the exit
 * status and the files left in the directory, all exactly. startup_cases() and ending_cases()
 * build the tables, googletest hands their entries one at a time to the StartUp or Ending test,
 * and both pass them to run_case(), which does the work. Cases share nothing but the constant
 * banner, since run_case() sets up a directory for each one, so their order does not matter.
 */
#include "app/orvi_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/version.h"
#include "support/case_name.h"
#include "support/editor_harness.h"
#include "support/file_tree.h"
#include "support/temp_dir.h"

namespace {

using Tree = orvi_test::FileTree;

// One whole run of the program in a temporary directory: the files before,
// the arguments and keys, and what the run must leave.
struct ProgramCase {
  const char* name;
  // A name that ends in "/" stands for a directory, and its text is then empty.
  Tree before;
  std::vector<std::string> args;
  std::string keys;  ///< "$" for ESC
  // The whole console text, with the keys echoed after the "*" prompt (ESC as "$") and the bell as
  // \a.
  std::string transcript;
  int status;
  // The full directory, not just the changes: a file missing here must be gone, and a leftover
  // output fails the case.
  Tree after;
};

// googletest finds this by the argument's type, so it must stay in the namespace of ProgramCase;
// without it a failure would dump the struct's bytes.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

void run_case(const ProgramCase& c) {
  orvi_test::TempDir dir;
  orvi_test::make_tree(dir.path(), c.before);
  std::string transcript;
  const int status = orvi_test::run_program(c.args, c.keys, dir.path(), &transcript);
  // EXPECT rather than ASSERT, so that a wrong transcript still lets the status and the files be
  // reported.
  EXPECT_EQ(transcript, c.transcript);
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(orvi_test::read_tree(dir.path()), c.after);
}

// Taken from the program's own constant, so new banner text needs no change in the cases; a
// std::string, so that literals can be added to it.
const std::string kBanner = orvi::BANNER;

// ---------------------------------------------------------------------------
// Start-up: the banner comes first, always; every start-up error leaves the
// files as they were and exits with status 1.

std::vector<ProgramCase> startup_cases() {
  // Serves as both before and after, which is how a case demands untouched files. Messages show
  // names in capitals, and one without an extension gets a dot: sub becomes SUB. with the dot. In
  // "Zw\xe9i" the byte 0xE9 loses its top bit and shows as 0x69, a small i, while the real i
  // becomes I, hence 'ZWiI'.
  const Tree letter = {{"letter.txt", "old"}};
  return {
      {"NoArgument", letter, {"orvi"}, "", kBanner + "?NFI, No file for input\n\a", 1, letter},
      {"SecondArgumentInCapitals",
       letter,
       {"orvi", "letter.txt", "more args-1"},
       "",
       kBanner + "? What does 'MORE ARGS-1' mean ?\n\a",
       1,
       letter},
      {"OnlyTheSecondOfManyArgumentsIsShown",
       letter,
       {"orvi", "letter.txt", "Zw\xe9i", "drei"},
       "",
       kBanner + "? What does 'ZWiI' mean ?\n\a",
       1,
       letter},
      {"InputNotFound",
       letter,
       {"orvi", "missing.txt"},
       "",
       kBanner + "?FNF, File not found 'MISSING.TXT'\n\a"
                 "[No such file or directory; to start a new file: orvi 'missing.txt=/dev/null']\n",
       1,
       letter},
      {"InputIsADirectory",
       {{"sub/", ""}},
       {"orvi", "sub"},
       "",
       kBanner + "?FNF, File not found 'SUB.'\n\a[Is a directory]\n",
       1,
       {{"sub/", ""}}},
      {"OutputNameIsADirectory",
       {{"letter.txt", "old"}, {"letter.tmp/", ""}},
       {"orvi", "letter.txt"},
       "",
       kBanner + "?FNC, File not created 'LETTER.TMP'\n\a[Is a directory]\n",
       1,
       {{"letter.txt", "old"}, {"letter.tmp/", ""}}},
      {"NamedOutputInAMissingDirectory",
       letter,
       {"orvi", "nodir/out.txt=letter.txt"},
       "",
       kBanner + "?FNC, File not created 'NODIR/OUT.TXT'\n\a[No such file or directory]\n",
       1,
       letter},
      {"NamedOutputIsTheInput",
       letter,
       {"orvi", "letter.txt=letter.txt"},
       "",
       kBanner + "?FNC, File not created 'LETTER.TXT'\n\a[The output is the input]\n",
       1,
       letter},
      {"NamedOutputIsTheInputSpelledOtherwise",
       letter,
       {"orvi", "./letter.txt=letter.txt"},
       "",
       kBanner + "?FNC, File not created './LETTER.TXT'\n\a[The output is the input]\n",
       1,
       letter},
      {"OutputNameOfTheInputIsItsOwn",
       {{"x.tmp", "old"}},
       {"orvi", "x.tmp"},
       "",
       kBanner + "?FNC, File not created 'X.TMP'\n\a[The output is the input]\n",
       1,
       {{"x.tmp", "old"}}},
  };
}

// A fixture of its own, because an instantiation feeds all tests of its fixture; sharing one with
// Ending would run both tables through both tests.
class StartUp : public testing::TestWithParam<ProgramCase> {};

TEST_P(StartUp, PrintsTheBannerAndTheMessageAndExits) { run_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Errors, StartUp, testing::ValuesIn(startup_cases()),
                         orvi_test::CaseName());

// ---------------------------------------------------------------------------
// The ways an edit ends: EX and EF replace the file and keep the backup; the
// "=" form writes only the named output; ^C and keys that run out delete the
// output and leave the input and any backup alone.

std::vector<ProgramCase> ending_cases() {
  // Two pages ended by form feeds and a last one without. With PIx$EF$$, P writes "one\f" and EF
  // drops the inserted x and the other two pages, so the file ends up as "one\f".
  const std::string pages = "one\ftwo\fthree";
  // The old backup differs from the input, so a replaced backup (holding pages) can be told from
  // one left alone ("older").
  const Tree with_backup = {{"letter.txt", pages}, {"letter.bak", "older"}};
  // The old output has 22 bytes, more than the 14 of "x" + pages, so a run that failed to truncate
  // it would leave a visible tail.
  const Tree named_output = {{"in.txt", pages}, {"out.txt", "a longer, older output"}};
  return {
      {"ExCopiesEveryPage",
       with_backup,
       {"orvi", "letter.txt"},
       "Ix$EX$$",
       kBanner + "*Ix$EX$$\n[Page]\n[Eof]\n",
       0,
       {{"letter.txt", "x" + pages}, {"letter.bak", pages}}},
      {"ExAfterThePagesWereWrittenCopiesNothingMore",
       {{"letter.txt", "one\f"}},
       {"orvi", "letter.txt"},
       "P$$EX$$",
       kBanner + "*P$$\n*EX$$\n",
       0,
       {{"letter.txt", "one\f"}, {"letter.bak", "one\f"}}},
      {"ExOnAnEmptyFileWritesNothingAndPrintsNoEof",
       {{"empty.txt", ""}},
       {"orvi", "empty.txt"},
       "EX$$",
       kBanner + "*EX$$\n",
       0,
       {{"empty.txt", ""}, {"empty.bak", ""}}},
      {"EfLeavesTheBufferAndTheRestOut",
       with_backup,
       {"orvi", "letter.txt"},
       "PIx$EF$$",
       kBanner + "*PIx$EF$$\n[Page]\n",
       0,
       {{"letter.txt", "one\f"}, {"letter.bak", pages}}},
      {"EfAtOnceLeavesAnEmptyFile",
       with_backup,
       {"orvi", "letter.txt"},
       "ef$$",
       kBanner + "*ef$$\n",
       0,
       {{"letter.txt", ""}, {"letter.bak", pages}}},
      {"EqualsFormTruncatesAndWritesTheNamedOutput",
       named_output,
       {"orvi", "out.txt=in.txt"},
       "Ix$EX$$",
       kBanner + "*Ix$EX$$\n[Page]\n[Eof]\n",
       0,
       {{"in.txt", pages}, {"out.txt", "x" + pages}}},
      {"EqualsFormWithEf",
       named_output,
       {"orvi", "out.txt=in.txt"},
       "PEF$$",
       kBanner + "*PEF$$\n[Page]\n",
       0,
       {{"in.txt", pages}, {"out.txt", "one\f"}}},
      {"CaretCDeletesTheOutput",
       with_backup,
       {"orvi", "letter.txt"},
       "PIx$^C$$",
       kBanner + "*PIx$^C$$\n[Page]\n",
       0,
       with_backup},
      {"CaretSmallCDeletesTheOutput",
       with_backup,
       {"orvi", "letter.txt"},
       "^c$$",
       kBanner + "*^c$$\n",
       0,
       with_backup},
      {"CaretCInEqualsFormDeletesTheNamedOutput",
       named_output,
       {"orvi", "out.txt=in.txt"},
       "P^C$$",
       kBanner + "*P^C$$\n[Page]\n",
       0,
       {{"in.txt", pages}}},
      {"KeysRunOutAtThePrompt",
       with_backup,
       {"orvi", "letter.txt"},
       "PIx$$",
       kBanner + "*PIx$$\n[Page]\n*",
       1,
       with_backup},
      {"KeysRunOutInsideACommandString",
       with_backup,
       {"orvi", "letter.txt"},
       "2PEX$",
       kBanner + "*2PEX$",
       1,
       with_backup},
      {"KeysRunOutInEqualsForm",
       named_output,
       {"orvi", "out.txt=in.txt"},
       "P$$",
       kBanner + "*P$$\n[Page]\n*",
       1,
       {{"in.txt", pages}}},
  };
}

class Ending : public testing::TestWithParam<ProgramCase> {};

TEST_P(Ending, LeavesTheFilesAndStatusItShould) { run_case(GetParam()); }

// ValuesIn copies the vector, so the temporary may go; a new case only has to be added to
// ending_cases(), under a name not yet used there.
INSTANTIATE_TEST_SUITE_P(Edits, Ending, testing::ValuesIn(ending_cases()), orvi_test::CaseName());

}  // namespace
