// A script's edit tells its caller whether a command string failed: an
// edit that ends with EX or EF and would exit 0 exits 2 after an error
// message of the commands or a key refused for a full string. The search
// failure that ends a repeat-until-done iteration after a pass is the
// usual end of such a loop, not a failure. The ^C command, the keys
// running out and a finish that fails keep their own statuses.

#include <gtest/gtest.h>

#include <string>

#include "core/limits.h"
#include "e2e/e2e_util.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_e2e::kBanner;
using orvi_e2e::kLetter;
using orvi_e2e::same_files;
using orvi_test::esc;
using orvi_test::FileTree;

struct StatusCase {
  const char* name;
  std::string script;      // "$" stands for ESC
  std::string transcript;  // after the banner
  int status;
  FileTree after;  // the directory held letter.txt alone, or with a letter.bak/
  bool backup_is_a_directory = false;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

FileTree untouched() { return {{"letter.txt", kLetter}}; }
FileTree replaced_by(const std::string& text) {
  return {{"letter.txt", text}, {"letter.bak", kLetter}};
}

const std::string kEx = "*EX$$\n[Eof]\n";

// "I", then more keys than the string has room for: the last two are
// refused with bells, and the rest is inserted.
const int kStoredKeys = orvi::COMMAND_SIZE - 4;
const std::string kTooLong = "I" + std::string(kStoredKeys + 2, 'a') + "$$";
const std::string kTooLongEcho = "*I" + std::string(kStoredKeys, 'a') + "\a\a$$\n";

std::vector<StatusCase> status_cases() {
  return {
      // An error of each kind, then EX: the edit finishes, with status 2.
      {"IllegalCommand", "X$$EX$$", "*X$$\n?ILL, Illegal command 'X'\n\a" + kEx, 2,
       replaced_by(kLetter)},
      {"IllegalCharacterAfterE", "EQ$$EX$$", "*EQ$$\n?IEC, Illegal character 'Q' after E\n\a" + kEx,
       2, replaced_by(kLetter)},
      // After "?NAE" the rest of the string runs.
      {"NoArgBeforeEquals", "=IA$$EX$$", "*=IA$$\n?NAE, No arg before =\n\a" + kEx, 2,
       replaced_by("A" + kLetter)},
      {"UnterminatedIteration", "<C$$EX$$", "*<C$$\n?UTC, Unterminated command\n\a" + kEx, 2,
       replaced_by(kLetter)},
      {"PushDownOverflow", "<<>>$$EX$$", "*<<>>$$\n?PDO, Push-down list overflow\n\a" + kEx, 2,
       replaced_by(kLetter)},
      {"NotInIteration", ">$$EX$$", "*>$$\n?BNI, Not in iteration\n\a" + kEx, 2,
       replaced_by(kLetter)},
      {"NegativePageArgument", "0P$$EX$$", "*0P$$\n?NPA, Negative page argument\n\a" + kEx, 2,
       replaced_by(kLetter)},
      {"PointerOffPage", "-C$$EX$$", "*-C$$\n?POP, pointer off page\n\a" + kEx, 2,
       replaced_by(kLetter)},
      {"DeleteTooBig", "20D$$EX$$", "*20D$$\n?DTB, Delete too big\n\a" + kEx, 2,
       replaced_by(kLetter)},
      {"IllegalInsertArg", "65IA$$EX$$", "*65IA$$\n?IIA, Illegal insert arg\n\a" + kEx, 2,
       replaced_by(kLetter)},
      {"IllegalSearchArg", "0SJohn$$EX$$", "*0SJohn$$\n?ISA, Illegal search arg\n\a" + kEx, 2,
       replaced_by(kLetter)},
      {"SearchFailure", "SJane$$EX$$", "*SJane$$\n?SRH, Search failure 'Jane'\n\a" + kEx, 2,
       replaced_by(kLetter)},
      // The buffer fills up inside a counted loop; EF then writes nothing.
      {"BufferFullThenEf", "32000<65I$>$$EF$$", "*32000<65I$>$$\n?FUL, Buffer full\n\a*EF$$\n", 2,
       replaced_by("")},
      {"KeysRefusedForAFullString", kTooLong + "EX$$", kTooLongEcho + kEx, 2,
       replaced_by(std::string(kStoredKeys, 'a') + kLetter)},

      // Iterations that end with a search failure.
      {"ReplaceAllEndsWhenNoMoreIsFound", "<FSo$0$>$$EX$$",
       "*<FSo$0$>$$\n?SRH, Search failure 'o'\n\a" + kEx, 0, replaced_by("Dear J0hn,\r\nbye\r\n")},
      {"ReplaceAllThatNeverMatches", "<FScolour$color$>$$EX$$",
       "*<FScolour$color$>$$\n?SRH, Search failure 'colour'\n\a" + kEx, 2, replaced_by(kLetter)},
      {"CountedLoopThatFindsFewer", "3<FSe$E$>$$EX$$",
       "*3<FSe$E$>$$\n?SRH, Search failure 'e'\n\a" + kEx, 2, replaced_by("DEar John,\r\nbyE\r\n")},
      // Only the search failure ends such a loop well.
      {"OtherErrorEndingARepeatedLoop", "<C>$$EX$$", "*<C>$$\n?POP, pointer off page\n\a" + kEx, 2,
       replaced_by(kLetter)},
      // The failure that ended the loop well does not clear an earlier one.
      {"ErrorBeforeALoopThatEndsWell", "X$$<FSo$0$>$$EX$$",
       "*X$$\n?ILL, Illegal command 'X'\n\a*<FSo$0$>$$\n?SRH, Search failure 'o'\n\a" + kEx, 2,
       replaced_by("Dear J0hn,\r\nbye\r\n")},

      // Other ways out keep their statuses.
      {"ErrorThenCaretC", "X$$^C$$", "*X$$\n?ILL, Illegal command 'X'\n\a*^C$$\n", 0, untouched()},
      {"ErrorThenTheKeysRunOut", "X$$", "*X$$\n?ILL, Illegal command 'X'\n\a*", 1, untouched()},
      {"ErrorThenAFailedFinish",
       "X$$IA$$EX$$",
       "*X$$\n?ILL, Illegal command 'X'\n\a*IA$$\n" + kEx +
           "?OUT, Output error, file not replaced\n\a[No backup could be made: Is a directory]\n",
       255,
       {{"letter.txt", kLetter}, {"letter.bak/", ""}, {"letter.tmp", "A" + kLetter}},
       true},
      {"NoErrorExitsZero", "IA$$EX$$", "*IA$$\n" + kEx, 0, replaced_by("A" + kLetter)},
  };
}

class FailedStrings : public testing::TestWithParam<StatusCase> {};

TEST_P(FailedStrings, GiveTheScriptsStatus) {
  const StatusCase& c = GetParam();
  orvi_test::TempDir dir;
  FileTree before = untouched();
  if (c.backup_is_a_directory) before["letter.bak/"] = "";
  orvi_test::make_tree(dir.path(), before);
  const auto r =
      orvi_test::run_piped({orvi_test::orvi_binary(), "letter.txt"}, esc(c.script), dir.path());
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.console, kBanner + c.transcript);
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), c.after));
}

INSTANTIATE_TEST_SUITE_P(Scripts, FailedStrings, testing::ValuesIn(status_cases()),
                         orvi_test::CaseName());

}  // namespace
