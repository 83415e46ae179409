// Scripted editing: command strings come through a pipe, as in
//   printf 'SDear\033-4DIMy dear\033\033EX\033\033' | orvi letter.txt
// Each case compares the whole console transcript, every file left in the
// directory and the exit status.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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

const std::string kOldBackup = "old backup\r\n";

struct ScriptCase {
  const char* name;
  std::string script;      // "$" stands for ESC
  std::string transcript;  // after the banner
  int status;
  std::map<std::string, std::string> files_after;
  std::vector<std::string> args = {"letter.txt"};
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// The directory holds letter.txt and an old letter.bak before each run.
std::map<std::string, std::string> untouched() {
  return {{"letter.txt", kLetter}, {"letter.bak", kOldBackup}};
}
std::map<std::string, std::string> replaced_by(const std::string& text) {
  return {{"letter.txt", text}, {"letter.bak", kLetter}};
}

std::vector<ScriptCase> script_cases() {
  return {
      {"SearchDeleteInsert", "SDear$-4DIMy dear$$EX$$", "*SDear$-4DIMy dear$$\n*EX$$\n[Eof]\n", 0,
       replaced_by("My dear John,\r\nbye\r\n")},
      {"TypeTheLineAroundThePointer", "SDear$0TT$$EX$$", "*SDear$0TT$$\nDear John,\n*EX$$\n[Eof]\n",
       0, replaced_by(kLetter)},
      {"ArgumentValues", "Z=.=$$EX$$", "*Z=.=$$\n17\n0\n*EX$$\n[Eof]\n", 0, replaced_by(kLetter)},
      {"LowerCaseCommandsAndASearchFailure", "sfoo$$ex$$",
       "*sfoo$$\n?SRH, Search failure 'foo'\n\a*ex$$\n[Eof]\n", 2, replaced_by(kLetter)},
      {"AnErrorAbandonsTheRestOfTheString", "20CIX$$EX$$",
       "*20CIX$$\n?POP, pointer off page\n\a*EX$$\n[Eof]\n", 2, replaced_by(kLetter)},
      {"CarriageReturnInsertedAsALineEnd", "IA\rB$$EX$$", "*IA\nB$$\n*EX$$\n[Eof]\n", 0,
       replaced_by("A\r\nBDear John,\r\nbye\r\n")},
      // No key of a script is ever typed ahead: the key after a new line is
      // kept, and a ^O there is stored like any other control key.
      {"KeysAfterANewLineAreKept",
       "IA\r\x0f"
       "B$$EX$$",
       "*IA\n^OB$$\n*EX$$\n[Eof]\n", 0,
       replaced_by("A\r\n\x0f"
                   "BDear John,\r\nbye\r\n")},
      {"RuboutInAScript", "IXY\x7f$$EX$$", "*IXY\b \b$$\n*EX$$\n[Eof]\n", 0,
       replaced_by("XDear John,\r\nbye\r\n")},
      // A new line between two command strings is a command of its own: it
      // is reported, the EX after it never runs, and the script fails.
      {"NewLineBetweenCommandStringsIsIllegal", "IA$$\nEX$$",
       "*IA$$\n*\nEX$$\n?ILL, Illegal command '\n'\n\a*", 1, untouched()},
      // Only a terminal's Ctrl-C interrupts; in a script byte 3 is a key.
      {"Byte3IsAnIllegalCommand", "\x03$$EX$$",
       "*^C$$\n?ILL, Illegal command '^C'\n\a*EX$$\n[Eof]\n", 2, replaced_by(kLetter)},
      {"CaretCQuits", "IX$^C$$", "*IX$^C$$\n", 0, untouched()},
      {"CaretLowerCQuits", "IX$^c$$", "*IX$^c$$\n", 0, untouched()},
      {"CaretWithAnotherLetterIsIllegal", "^X$$EX$$",
       "*^X$$\n?ILL, Illegal command '^'\n\a*EX$$\n[Eof]\n", 2, replaced_by(kLetter)},
      {"EfLeavesTheRestOut", "IX$$EF$$", "*IX$$\n*EF$$\n", 0, replaced_by("")},
      {"PageWrittenBeforeEf", "IX$P$$EF$$", "*IX$P$$\n[Eof]\n*EF$$\n", 0,
       replaced_by("XDear John,\r\nbye\r\n")},
      // End of input while a key is awaited abandons the edit with status 1.
      {"EmptyScript", "", "*", 1, untouched()},
      {"InputEndsInsideACommandString", "IX$", "*IX$", 1, untouched()},
      {"InputEndsAfterACommandString", "IX$$", "*IX$$\n*", 1, untouched()},
      {"InputEndsAfterPagesWereWritten", "P$$", "*P$$\n[Eof]\n*", 1, untouched()},
      // Bytes held for a character that the end of input cuts off are
      // shown, as broken, before the editor exits.
      {"InputEndsInsideACharacter", "IX\xe5\x8a", "*IXe\n", 1, untouched()},
      {"OutputNamedBeforeTheEqualsSign",
       "IX$$EX$$",
       "*IX$$\n*EX$$\n[Eof]\n",
       0,
       {{"letter.txt", kLetter}, {"letter.bak", kOldBackup}, {"new.txt", "XDear John,\r\nbye\r\n"}},
       {"new.txt=letter.txt"}},
      {"NamedOutputDeletedWhenInputEnds",
       "IX$$",
       "*IX$$\n*",
       1,
       untouched(),
       {"new.txt=letter.txt"}},
      {"NoFileGiven", "EX$$", "?NFI, No file for input\n\a", 1, untouched(), {}},
      {"FileNotFound",
       "EX$$",
       "?FNF, File not found 'MISSING.TXT'\n\a"
       "[No such file or directory; to start a new file: orvi 'missing.txt=/dev/null']\n",
       1,
       untouched(),
       {"missing.txt"}},
  };
}

class Scripted : public testing::TestWithParam<ScriptCase> {};

TEST_P(Scripted, TranscriptFilesAndStatus) {
  const ScriptCase& c = GetParam();
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("letter.txt"), kLetter);
  orvi_test::write_file(dir.file("letter.bak"), kOldBackup);
  std::vector<std::string> args = {orvi_test::orvi_binary()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const auto r = orvi_test::run_piped(args, esc(c.script), dir.path());
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.console, kBanner + c.transcript);
  EXPECT_EQ(r.output, "");
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), c.files_after));
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scripted, testing::ValuesIn(script_cases()),
                         orvi_test::CaseName());

}  // namespace
