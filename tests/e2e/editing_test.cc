// Scripted edits of real files that insert, delete and move the pointer,
// checked in the file that EX leaves.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e/e2e_util.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_e2e::kBanner;
using orvi_e2e::same_files;
using orvi_test::esc;

// Characters 1-7 "alpha" CR LF, 8-14 "bravo" CR LF, 15-23 "charlie" CR LF,
// 24-30 "delta" CR LF.
const std::string kList = "alpha\r\nbravo\r\ncharlie\r\ndelta\r\n";

struct Edit {
  const char* name;
  std::string commands;  // one command string ("$" for ESC), EX follows
  std::string after;     // the file after EX
};

void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

class Editing : public testing::TestWithParam<Edit> {};

TEST_P(Editing, FileAfterEx) {
  const Edit& e = GetParam();
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("list.txt"), kList);
  const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), "list.txt"},
                                      esc(e.commands + "EX$$"), dir.path());
  EXPECT_EQ(r.status, 0);
  // The command string echoes as typed, with each carriage return shown
  // as a new line.
  std::string echo = e.commands;
  for (char& c : echo) {
    if (c == '\r') c = '\n';
  }
  EXPECT_EQ(r.console, kBanner + "*" + echo + "\n*EX$$\n[Eof]\n");
  const std::map<std::string, std::string> after = {{"list.txt", e.after}, {"list.bak", kList}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, Editing,
    testing::Values(
        Edit{"KillTheSecondLine", "LK$$", "alpha\r\ncharlie\r\ndelta\r\n"},
        Edit{"InsertALineBeforeTheThird", "2LInew\r$$",
             "alpha\r\nbravo\r\nnew\r\ncharlie\r\ndelta\r\n"},
        Edit{"ReplaceCharactersInTheFirstLine", "3C2DIX$$",
             "alpX\r\nbravo\r\ncharlie\r\ndelta\r\n"},
        Edit{"RewriteTheLastLine", "ZJ-2C0KIecho$$", "alpha\r\nbravo\r\ncharlie\r\necho\r\n"},
        Edit{"InsertBackFromTheEnd", "ZJ3RIy$$", "alpha\r\nbravo\r\ncharlie\r\ndeltya\r\n"},
        Edit{"KillTwoLinesFromThePreviousLine", "2L3C-L2K$$", "alpha\r\ndelta\r\n"},
        Edit{"JumpAndDelete", "8JD$$", "alpha\r\nbavo\r\ncharlie\r\ndelta\r\n"},
        Edit{"DeleteBackwards", "L2R-3DIZ$$", "alZ\r\nbravo\r\ncharlie\r\ndelta\r\n"},
        Edit{"KillBackToTheStart", "2L-2KItop$$", "topcharlie\r\ndelta\r\n"},
        Edit{"SwapTheFirstTwoLines", "KLIalpha\r$$", "bravo\r\nalpha\r\ncharlie\r\ndelta\r\n"},
        Edit{"MoveTheLastLineToTheTop", "ZJ-LKJIdelta\r$$",
             "delta\r\nalpha\r\nbravo\r\ncharlie\r\n"},
        Edit{"CharacterCodeInserts", "ZJ13I$10I$Iend$$",
             "alpha\r\nbravo\r\ncharlie\r\ndelta\r\n\r\nend"},
        Edit{"DeleteAllAndStartAgain", "HKIfresh\r$$", "fresh\r\n"}),
    orvi_test::CaseName());

// An edit on the first page, the page written with P, an edit on the
// second page found by searching, and EX. Lines of 11 characters: the
// first page ends with the 1940th line, the first line end after 21332
// characters.
TEST(EditingPages, EditsOnTwoPagesReachTheFile) {
  orvi_test::TempDir dir;
  const std::string text = orvi_e2e::numbered_lines(3000);
  orvi_test::write_file(dir.file("lines.txt"), text);
  const auto r =
      orvi_test::run_piped({orvi_test::orvi_binary(), "lines.txt"},
                           esc("Z=K$$.=ZJ-L5C2D=$$P$$Sline 2500$0KIreplaced$$EX$$"), dir.path());
  EXPECT_EQ(r.status, 2);  // after the "?NAE"
  EXPECT_EQ(r.console, kBanner +
                           "*Z=K$$\n21340\n*.=ZJ-L5C2D=$$\n0\n?NAE, No arg before =\n\a"
                           "*P$$\n*Sline 2500$0KIreplaced$$\n*EX$$\n[Eof]\n");
  std::string expected = text;
  expected.erase(0, 11);                   // line 0000
  expected.replace(11 * 1938 + 5, 2, "");  // "19" of line 1939
  expected.replace(expected.find("line 2500"), 9, "replaced");
  const std::map<std::string, std::string> after = {{"lines.txt", expected}, {"lines.bak", text}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

}  // namespace

namespace {

// Four pages ended by form feeds. On page 2, HK and then EX remove that
// page's text only: the pages after it are still copied. EF after HK
// leaves them out.
TEST(EditingPages, ExAfterEmptyingAPageKeepsTheLaterPages) {
  struct Case {
    const char* keys;
    std::string text_after;
    std::string transcript;
  };
  const std::string pages[] = {"page one\r\n\f", "page two\r\n\f", "page three\r\n\f",
                               "page four\r\n"};
  const std::string text = pages[0] + pages[1] + pages[2] + pages[3];
  const Case cases[] = {
      {"P$$HK$$EX$$", pages[0] + pages[2] + pages[3],
       "*P$$\n[Page]\n*HK$$\n*EX$$\n[Page]\n[Eof]\n"},
      {"P$$HK$$EF$$", pages[0], "*P$$\n[Page]\n*HK$$\n*EF$$\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    orvi_test::TempDir dir;
    orvi_test::write_file(dir.file("pages.txt"), text);
    const auto r =
        orvi_test::run_piped({orvi_test::orvi_binary(), "pages.txt"}, esc(c.keys), dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, kBanner + c.transcript);
    const std::map<std::string, std::string> after = {{"pages.txt", c.text_after},
                                                      {"pages.bak", text}};
    EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
  }
}

}  // namespace
