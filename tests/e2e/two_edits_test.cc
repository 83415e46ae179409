// Two edits at once: the one that started first finishes with its own
// text; the second is refused at its start and changes nothing. An old
// output that no running edit holds is set aside, never lost.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_e2e::has_started;
using orvi_e2e::kBanner;
using orvi_e2e::same_files;
using orvi_test::esc;
using orvi_test::FileTree;

struct TwoEdits {
  const char* name;
  const char* first;          // the edit that runs, inserting "A"
  const char* first_output;   // its output, open once it has started
  const char* second;         // the edit started meanwhile, inserting "B"
  const char* second_output;  // as "?FNC" shows it
  FileTree after;             // once the first has finished
};

void PrintTo(const TwoEdits& c, std::ostream* os) { *os << c.name; }

class TwoEditsAtOnce : public testing::TestWithParam<TwoEdits> {};

TEST_P(TwoEditsAtOnce, TheFirstFinishesWithItsOwnTextAndTheSecondIsRefused) {
  const TwoEdits& c = GetParam();
  orvi_test::TempDir dir;
  const FileTree before = {{"notes.txt", "one\n"}, {"notes.md", "two\n"}, {"x.txt", "three\n"}};
  orvi_test::make_tree(dir.path(), before);

  orvi_test::PipeSession first({orvi_test::orvi_binary(), c.first}, dir.path());
  first.send(esc("IA$$"));
  ASSERT_TRUE(has_started(first, std::string("/") + c.first_output));

  const auto second =
      orvi_test::run_piped({orvi_test::orvi_binary(), c.second}, esc("IB$$EX$$"), dir.path());
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.console, kBanner + "?FNC, File not created '" + std::string(c.second_output) +
                                "'\n\a[In use by another edit]\n");

  first.send(esc("EX$$"));
  const auto finished = first.wait_exit();
  EXPECT_EQ(finished.status, 0);
  EXPECT_EQ(finished.console, kBanner + "*IA$$\n*EX$$\n[Eof]\n");
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), c.after));
}

INSTANTIATE_TEST_SUITE_P(Locks, TwoEditsAtOnce,
                         testing::Values(TwoEdits{"SameFile",
                                                  "notes.txt",
                                                  "notes.tmp",
                                                  "notes.txt",
                                                  "NOTES.TMP",
                                                  {{"notes.txt", "Aone\n"},
                                                   {"notes.bak", "one\n"},
                                                   {"notes.md", "two\n"},
                                                   {"x.txt", "three\n"}}},
                                         TwoEdits{"TwoFilesSharingATmp",
                                                  "notes.txt",
                                                  "notes.tmp",
                                                  "notes.md",
                                                  "NOTES.TMP",
                                                  {{"notes.txt", "Aone\n"},
                                                   {"notes.bak", "one\n"},
                                                   {"notes.md", "two\n"},
                                                   {"x.txt", "three\n"}}},
                                         TwoEdits{"SameNamedOutput",
                                                  "out.txt=notes.txt",
                                                  "out.txt",
                                                  "out.txt=x.txt",
                                                  "OUT.TXT",
                                                  {{"out.txt", "Aone\n"},
                                                   {"notes.txt", "one\n"},
                                                   {"notes.md", "two\n"},
                                                   {"x.txt", "three\n"}}},
                                         // The second would overwrite, as its output, the file the
                                         // first is about to replace; and the other way round.
                                         TwoEdits{"InputNamedAsAnotherEditsOutput",
                                                  "notes.txt",
                                                  "notes.tmp",
                                                  "notes.txt=x.txt",
                                                  "NOTES.TXT",
                                                  {{"notes.txt", "Aone\n"},
                                                   {"notes.bak", "one\n"},
                                                   {"notes.md", "two\n"},
                                                   {"x.txt", "three\n"}}},
                                         TwoEdits{"OutputNamedAsAnotherEditsInput",
                                                  "notes.txt=x.txt",
                                                  "notes.txt",
                                                  "notes.txt",
                                                  "NOTES.TMP",
                                                  {{"notes.txt", "Athree\n"},
                                                   {"notes.md", "two\n"},
                                                   {"x.txt", "three\n"}}}),
                         orvi_test::CaseName());

// A .tmp that no running edit holds may be the only copy of an edit whose
// finish failed: it is renamed aside to the first free name, and the edit
// goes on.
TEST(StaleOutput, IsRenamedAsideAndTheEditGoesOn) {
  struct Case {
    FileTree before;
    const char* aside;
  };
  const Case cases[] = {
      {{{"notes.txt", "one\n"}, {"notes.tmp", "salvage\n"}}, "notes.tmp.1"},
      {{{"notes.txt", "one\n"}, {"notes.tmp", "salvage\n"}, {"notes.tmp.1", "older\n"}},
       "notes.tmp.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aside);
    orvi_test::TempDir dir;
    orvi_test::make_tree(dir.path(), c.before);
    const auto r =
        orvi_test::run_piped({orvi_test::orvi_binary(), "notes.txt"}, esc("IA$$EX$$"), dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, kBanner + "[Old output kept as '" + c.aside + "']\n*IA$$\n*EX$$\n[Eof]\n");
    FileTree after = c.before;
    after.erase("notes.tmp");
    after[c.aside] = "salvage\n";
    after["notes.txt"] = "Aone\n";
    after["notes.bak"] = "one\n";
    EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
  }
}

// Under the .tmp name, a directory is never removed, and a symbolic link
// is removed without being followed.
TEST(OldOutput, ADirectoryIsRefusedAndALinkRemoved) {
  struct Case {
    FileTree before;
    bool link;
    int status;
    std::string console;
    FileTree after;
  };
  const Case cases[] = {
      {{{"notes.txt", "one\n"}, {"notes.tmp/", ""}, {"notes.tmp/kept", "k\n"}},
       false,
       1,
       "?FNC, File not created 'NOTES.TMP'\n\a[Is a directory]\n",
       {{"notes.txt", "one\n"}, {"notes.tmp/", ""}, {"notes.tmp/kept", "k\n"}}},
      {{{"notes.txt", "one\n"}, {"victim.txt", "not yours\n"}},
       true,
       0,
       "*IA$$\n*EX$$\n[Eof]\n",
       {{"notes.txt", "Aone\n"}, {"notes.bak", "one\n"}, {"victim.txt", "not yours\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.console);
    orvi_test::TempDir dir;
    orvi_test::make_tree(dir.path(), c.before);
    if (c.link) {
      ASSERT_EQ(::symlink("victim.txt", dir.file("notes.tmp").c_str()), 0);
    }
    const auto r =
        orvi_test::run_piped({orvi_test::orvi_binary(), "notes.txt"}, esc("IA$$EX$$"), dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.console, kBanner + c.console);
    EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), c.after));
  }
}

// An old backup that another running edit reads as its input is not
// deleted, and then no backup can be made: nothing is replaced.
TEST(OldBackup, ThatAnotherEditReadsIsKeptAndNothingIsReplaced) {
  orvi_test::TempDir dir;
  const FileTree before = {{"notes.txt", "one\n"}, {"notes.bak", "older\n"}};
  orvi_test::make_tree(dir.path(), before);
  orvi_test::PipeSession reader({orvi_test::orvi_binary(), "copy.txt=notes.bak"}, dir.path());
  ASSERT_TRUE(has_started(reader, "/copy.txt"));

  const auto r =
      orvi_test::run_piped({orvi_test::orvi_binary(), "notes.txt"}, esc("IA$$EX$$"), dir.path());
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.console, kBanner + "*IA$$\n*EX$$\n[Eof]\n?OUT, Output error, file not replaced\n\a");

  reader.send(esc("EX$$"));
  EXPECT_EQ(reader.wait_exit().status, 0);
  const FileTree after = {{"notes.txt", "one\n"},
                          {"notes.bak", "older\n"},
                          {"notes.tmp", "Aone\n"},
                          {"copy.txt", "older\n"}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

}  // namespace
