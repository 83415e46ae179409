// Two edits at once: the one that started first finishes with its own
// text; the second is refused at its start and changes nothing. An old
// output that no running edit holds is set aside, never lost.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "support/case_name.h"
#include "support/editor_harness.h"
#include "support/fault_file_system.h"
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
// (to a file, or to itself) is removed without being followed.
TEST(OldOutput, ADirectoryIsRefusedAndALinkRemoved) {
  struct Case {
    FileTree before;
    const char* link;  // the target of a link made as notes.tmp, or none
    int status;
    std::string console;
    FileTree after;
  };
  const Case cases[] = {
      {{{"notes.txt", "one\n"}, {"notes.tmp/", ""}, {"notes.tmp/kept", "k\n"}},
       nullptr,
       1,
       "?FNC, File not created 'NOTES.TMP'\n\a[Is a directory]\n",
       {{"notes.txt", "one\n"}, {"notes.tmp/", ""}, {"notes.tmp/kept", "k\n"}}},
      {{{"notes.txt", "one\n"}, {"victim.txt", "not yours\n"}},
       "victim.txt",
       0,
       "*IA$$\n*EX$$\n[Eof]\n",
       {{"notes.txt", "Aone\n"}, {"notes.bak", "one\n"}, {"victim.txt", "not yours\n"}}},
      {{{"notes.txt", "one\n"}},
       "notes.tmp",
       0,
       "*IA$$\n*EX$$\n[Eof]\n",
       {{"notes.txt", "Aone\n"}, {"notes.bak", "one\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link != nullptr ? c.link : "directory");
    orvi_test::TempDir dir;
    orvi_test::make_tree(dir.path(), c.before);
    if (c.link != nullptr) {
      ASSERT_EQ(::symlink(c.link, dir.file("notes.tmp").c_str()), 0);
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
  EXPECT_EQ(r.console, kBanner + "*IA$$\n*EX$$\n[Eof]\n?OUT, Output error, file not replaced\n\a" +
                           "[No backup could be made: In use by another edit]\n");

  reader.send(esc("EX$$"));
  EXPECT_EQ(reader.wait_exit().status, 0);
  const FileTree after = {{"notes.txt", "one\n"},
                          {"notes.bak", "older\n"},
                          {"notes.tmp", "Aone\n"},
                          {"copy.txt", "older\n"}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

// An edit that finishes while another starts, between the second's look at
// the input and its look at the old output: once the second's output is
// made and locked, it finds the input's name given to the first one's
// result, removes its output, and is refused. Else it would edit the old
// text and put it over the first one's.
TEST(EditsAtOnce, AnEditFinishingWhileAnotherStartsIsNeverOverwritten) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("notes.txt"), "one\n");
  orvi_test::PipeSession first({orvi_test::orvi_binary(), "notes.txt"}, dir.path());
  first.send(esc("IA$$"));
  ASSERT_TRUE(has_started(first, "/notes.tmp"));

  orvi_test::FaultFileSystem fs;
  int first_status = -1;
  fs.act_at("status_at notes.tmp", 1, [&] {
    first.send(esc("EX$$"));
    first_status = first.wait_exit().status;
  });
  std::string transcript;
  EXPECT_EQ(orvi_test::run_program({"orvi", "notes.txt"}, "IB$$EX$$", dir.path(), &transcript, &fs),
            1);
  EXPECT_EQ(first_status, 0);
  EXPECT_EQ(transcript,
            kBanner + "?FNC, File not created 'NOTES.TMP'\n\a[In use by another edit]\n");
  const FileTree after = {{"notes.txt", "Aone\n"}, {"notes.bak", "one\n"}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

// Many edits of one file started at once (by a shell, each a few hundred
// microseconds after the last), each putting its own line at the front.
// Every edit that says it finished (status 0) is in the file, each on top
// of the one that finished before it, whose result is the backup; every
// other one was refused at its start (status 1) and changed nothing.
TEST(EditsAtOnce, EveryEditOfManyStartedAtOnceThatFinishedIsInTheFile) {
  const std::string script =
      "for i in $(seq 30); do"
      " (printf 'Iedit %s\\n\\033\\033EX\\033\\033' $i | \"$ORVI\" notes.txt >/dev/null 2>&1;"
      " echo $i $?) & sleep 0.0003; done; wait";
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    orvi_test::TempDir dir;
    orvi_test::write_file(dir.file("notes.txt"), "start\n");
    const auto r = orvi_test::run_piped(
        {"/bin/bash", "-c", "ORVI=" + orvi_test::orvi_binary() + "; " + script}, "", dir.path());
    ASSERT_EQ(r.status, 0);
    const std::string text = orvi_test::read_file(dir.file("notes.txt"));
    std::size_t finished = 0;
    std::istringstream statuses(r.output);
    for (std::string edit, status; statuses >> edit >> status;) {
      ASSERT_TRUE(status == "0" || status == "1") << "edit " << edit << ": status " << status;
      if (status == "1") continue;
      ++finished;
      EXPECT_NE(text.find("edit " + edit + "\n"), std::string::npos)
          << "edit " << edit << " is lost";
    }
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(finished) + 1) << text;
    if (finished > 0) {
      const FileTree after = {{"notes.txt", text}, {"notes.bak", text.substr(text.find('\n') + 1)}};
      EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
    }
  }
}

}  // namespace
