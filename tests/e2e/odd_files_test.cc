// What the editor does with names that are links, FIFOs or devices, with a
// directory renamed under it, and with a backup that cannot be made.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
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

const std::string kEdited = "*IA$$\n*EX$$\n[Eof]\n";
const std::string kNotReplaced = "?OUT, Output error, file not replaced\n\a";

// Runs the editor from a shell (for FIFOs and process substitution); the
// shell's "$ORVI" is the binary under test.
std::vector<std::string> shell(const std::string& command) {
  return {"/bin/bash", "-c", "ORVI=" + orvi_test::orvi_binary() + "; " + command};
}

// A symbolic link to its own backup name: the real file is the input as
// opened, so it is never deleted as the old backup.
TEST(Names, ALinkToItsOwnBackupNameKeepsTheRealFile) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("f.bak"), "only copy\n");
  ASSERT_EQ(::symlink("f.bak", dir.file("f.txt").c_str()), 0);
  const auto r =
      orvi_test::run_piped({orvi_test::orvi_binary(), "f.txt"}, esc("IA$$EX$$"), dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, kBanner + kEdited);
  const FileTree after = {{"f.txt", "Aonly copy\n"}, {"f.bak", "only copy\n"}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

// The directory renamed and a symbolic link put in its place during the
// edit: the finish acts in the directory it opened, and the other one is
// never touched.
TEST(Names, TheFinishActsInTheDirectoryAsOpened) {
  orvi_test::TempDir dir;
  orvi_test::make_tree(dir.path(), {{"sub/", ""},
                                    {"other/", ""},
                                    {"sub/notes.txt", "one\n"},
                                    {"other/notes.txt", "theirs\n"},
                                    {"other/notes.bak", "their backup\n"}});
  orvi_test::PipeSession edit({orvi_test::orvi_binary(), "sub/notes.txt"}, dir.path());
  edit.send(esc("IA$$"));
  ASSERT_TRUE(has_started(edit, "/sub/notes.tmp"));
  ASSERT_EQ(::rename(dir.file("sub").c_str(), dir.file("moved").c_str()), 0);
  ASSERT_EQ(::symlink("other", dir.file("sub").c_str()), 0);
  edit.send(esc("EX$$"));
  const auto r = edit.wait_exit();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, kBanner + kEdited);
  const FileTree after = {{"sub", "-> other"},
                          {"moved/", ""},
                          {"moved/notes.txt", "Aone\n"},
                          {"moved/notes.bak", "one\n"},
                          {"other/", ""},
                          {"other/notes.txt", "theirs\n"},
                          {"other/notes.bak", "their backup\n"}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

// The output's name given to another file during the edit: that file is
// left alone, and what was written is copied aside.
TEST(Names, AnOutputNameTakenOverIsLeftAndTheOutputCopiedAside) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("notes.txt"), "one\n");
  orvi_test::PipeSession edit({orvi_test::orvi_binary(), "notes.txt"}, dir.path());
  edit.send(esc("IA$$"));
  ASSERT_TRUE(has_started(edit, "/notes.tmp"));
  ASSERT_EQ(::rename(dir.file("notes.tmp").c_str(), dir.file("moved.tmp").c_str()), 0);
  orvi_test::write_file(dir.file("notes.tmp"), "planted\n");
  edit.send(esc("EX$$"));
  const auto r = edit.wait_exit();
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.console, kBanner + kEdited + "[Output kept as 'notes.tmp.1']\n" + kNotReplaced +
                           "[The output's name was taken over]\n");
  const FileTree after = {{"notes.txt", "one\n"},
                          {"notes.tmp", "planted\n"},
                          {"moved.tmp", "Aone\n"},
                          {"notes.tmp.1", "Aone\n"}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

// An abandon deletes the output only while its name is still the regular
// file this edit opened: a link, a FIFO, or a file put under the name,
// stays.
TEST(Abandon, LeavesWhatIsNotTheFileItOpened) {
  struct Case {
    const char* name;
    FileTree before;
    const char* link_target;  // made "out" a symbolic link to this
    std::vector<std::string> args;
    const char* open_name;  // a descriptor's target ends with it once started
    bool swap_output;       // the .tmp renamed away and a file put in its place
    bool by_signal;         // SIGTERM, else the end of the keys
    FileTree after;
  };
  const std::string orvi = orvi_test::orvi_binary();
  const Case cases[] = {
      {"LinkToDevNull",
       {{"in.txt", "one\n"}},
       "/dev/null",
       {orvi, "out=in.txt"},
       "/dev/null",
       false,
       true,
       {{"in.txt", "one\n"}, {"out", "-> /dev/null"}}},
      {"LinkToAFile",
       {{"in.txt", "one\n"}, {"target.txt", "old\n"}},
       "target.txt",
       {orvi, "out=in.txt"},
       "/target.txt",
       false,
       true,
       {{"in.txt", "one\n"}, {"out", "-> target.txt"}, {"target.txt", ""}}},
      {"Fifo",
       {{"in.txt", "one\n"}},
       nullptr,
       {orvi, "out.fifo=in.txt"},
       "/out.fifo",
       false,
       true,
       {{"in.txt", "one\n"}, {"out.fifo", "(fifo)"}}},
      {"TmpTakenOverBySignal",
       {{"notes.txt", "one\n"}},
       nullptr,
       {orvi, "notes.txt"},
       "/notes.tmp",
       true,
       true,
       {{"notes.txt", "one\n"}, {"notes.tmp", "planted\n"}, {"moved.tmp", ""}}},
      {"TmpTakenOverByTheEndOfKeys",
       {{"notes.txt", "one\n"}},
       nullptr,
       {orvi, "notes.txt"},
       "/notes.tmp",
       true,
       false,
       {{"notes.txt", "one\n"}, {"notes.tmp", "planted\n"}, {"moved.tmp", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvi_test::TempDir dir;
    orvi_test::make_tree(dir.path(), c.before);
    if (c.link_target != nullptr) {
      ASSERT_EQ(::symlink(c.link_target, dir.file("out").c_str()), 0);
    }
    // A FIFO output gets its reader first, here.
    int reader = -1;
    if (c.args.back() == "out.fifo=in.txt") {
      ASSERT_EQ(::mkfifo(dir.file("out.fifo").c_str(), 0600), 0);
      reader = ::open(dir.file("out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
    }
    orvi_test::PipeSession edit(c.args, dir.path());
    ASSERT_TRUE(has_started(edit, c.open_name));
    if (c.swap_output) {
      ASSERT_EQ(::rename(dir.file("notes.tmp").c_str(), dir.file("moved.tmp").c_str()), 0);
      orvi_test::write_file(dir.file("notes.tmp"), "planted\n");
    }
    if (c.by_signal) {
      ASSERT_EQ(::kill(edit.pid(), SIGTERM), 0);
    }
    const auto r = edit.wait_exit();
    // A script's edit ends by the signal that abandoned it.
    EXPECT_EQ(r.signal, c.by_signal ? SIGTERM : 0);
    EXPECT_EQ(r.status, c.by_signal ? -1 : 1);
    if (reader >= 0) ::close(reader);
    EXPECT_EQ(orvi_test::read_tree(dir.path()), c.after);
  }
}

// In the plain form only a regular file (or a link to one) is an input: a
// FIFO is not opened, so nothing waits for a writer.
TEST(OddFiles, APlainInputThatIsNoRegularFileIsNotFound) {
  struct Case {
    const char* argument;
    const char* shown;
  };
  for (const Case& c : {Case{"notes.txt", "NOTES.TXT"}, Case{"/dev/null", "/DEV/NULL."}}) {
    SCOPED_TRACE(c.argument);
    orvi_test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("notes.txt").c_str(), 0600), 0);
    orvi_test::PipeSession edit({orvi_test::orvi_binary(), c.argument}, dir.path());
    edit.send(esc("IA$$EX$$"));
    const auto r = edit.wait_exit(10000);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console,
              kBanner + "?FNF, File not found '" + c.shown + "'\n\a[Not a regular file]\n");
    const FileTree after = {{"notes.txt", "(fifo)"}};
    EXPECT_EQ(orvi_test::read_tree(dir.path()), after);
  }
}

// Text of several input blocks, for inputs that are read as they come.
std::string long_text() {
  std::string text;
  char line[64];
  for (int i = 0; i < 40000; ++i) {
    std::snprintf(line, sizeof line, "line %d of a text that comes through a pipe\n", i);
    text += line;
  }
  return text;
}

// An "=" input may be a FIFO or a pipe: it is copied whole, and reading
// no byte is its end (no end-of-file query that a pipe would fail).
TEST(OddFiles, AnInputFromAFifoOrAPipeIsCopiedWhole) {
  const std::string text = long_text();
  const std::string writer =
      "awk 'BEGIN { for (i = 0; i < 40000; i++) printf \"line %d of a text "
      "that comes through a pipe\\n\", i }'";
  const std::string commands[] = {
      "mkfifo in.fifo; " + writer + " > in.fifo & exec \"$ORVI\" out.txt=in.fifo",
      "exec \"$ORVI\" out.txt=<(" + writer + ")",
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    orvi_test::TempDir dir;
    const auto r = orvi_test::run_piped(shell(command), esc("EX$$"), dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, kBanner + "*EX$$\n[Eof]\n");
    EXPECT_TRUE(orvi_e2e::same_text(orvi_test::read_file(dir.file("out.txt")), text));
  }
}

// A named output that cannot be synced (a device, a pipe) is no failure.
TEST(OddFiles, AnOutputThatCannotBeSyncedIsNoFailure) {
  for (const char* output : {"/dev/null", "/dev/stdout"}) {
    SCOPED_TRACE(output);
    orvi_test::TempDir dir;
    orvi_test::write_file(dir.file("in.txt"), "one\n");
    const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), std::string(output) + "=in.txt"},
                                        esc("IA$$EX$$"), dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, kBanner + kEdited);
    EXPECT_EQ(r.output, std::string(output) == "/dev/stdout" ? "Aone\n" : "");
    const FileTree after = {{"in.txt", "one\n"}};
    EXPECT_EQ(orvi_test::read_tree(dir.path()), after);
  }
}

// A FIFO with no reader as the named output: it is opened without waiting,
// and refused.
TEST(OddFiles, AFifoOutputWithNoReaderIsRefused) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("in.txt"), "one\n");
  ASSERT_EQ(::mkfifo(dir.file("out.fifo").c_str(), 0600), 0);
  orvi_test::PipeSession edit({orvi_test::orvi_binary(), "out.fifo=in.txt"}, dir.path());
  edit.send(esc("IA$$EX$$"));
  const auto r = edit.wait_exit(10000);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, kBanner + "?FNC, File not created 'OUT.FIF'\n\a[A FIFO with no reader]\n");
  const FileTree after = {{"in.txt", "one\n"}, {"out.fifo", "(fifo)"}};
  EXPECT_EQ(orvi_test::read_tree(dir.path()), after);
}

// Another program changes the file during the edit, by putting another
// file under its name (as `git checkout` and `mv new notes.txt` do) or by
// writing it in place: its work is left as it is, and the edit is kept
// aside, its owner's only.
TEST(Names, AFileChangedDuringTheEditIsLeftAndTheEditKeptAside) {
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "written in place" : "moved over");
    orvi_test::TempDir dir;
    orvi_test::write_file(dir.file("notes.txt"), "one\n");
    ASSERT_EQ(::chmod(dir.file("notes.txt").c_str(), 0644), 0);
    orvi_test::PipeSession edit({orvi_test::orvi_binary(), "notes.txt"}, dir.path());
    edit.send(esc("IA$$"));
    ASSERT_TRUE(has_started(edit, "/notes.tmp"));
    if (in_place) {
      orvi_test::write_file(dir.file("notes.txt"), "theirs\n");
    } else {
      orvi_test::write_file(dir.file("new"), "theirs\n");
      ASSERT_EQ(::rename(dir.file("new").c_str(), dir.file("notes.txt").c_str()), 0);
    }
    edit.send(esc("EX$$"));
    const auto r = edit.wait_exit();
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.console, kBanner + kEdited + "[Output kept as 'notes.tmp.1']\n" + kNotReplaced +
                             "[Changed by another program]\n");
    const FileTree after = {{"notes.txt", "theirs\n"}, {"notes.tmp.1", "Aone\n"}};
    EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
    EXPECT_EQ(orvi_test::file_mode(dir.file("notes.tmp.1")), 0600u);
  }
}

// No replacement without a backup: a directory under the backup name is
// never removed, and then the file is not replaced.
TEST(Backups, ABackupThatCannotBeMadeStopsTheReplacement) {
  orvi_test::TempDir dir;
  const FileTree before = {
      {"notes.txt", "one\n"}, {"notes.bak/", ""}, {"notes.bak/keep", "kept\n"}};
  orvi_test::make_tree(dir.path(), before);
  const auto r =
      orvi_test::run_piped({orvi_test::orvi_binary(), "notes.txt"}, esc("IA$$EX$$"), dir.path());
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.console,
            kBanner + kEdited + kNotReplaced + "[No backup could be made: Is a directory]\n");
  FileTree after = before;
  after["notes.tmp"] = "Aone\n";
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

// A user who may not replace the file: in a sticky directory, another
// user's file that anyone may write. The backup is made, the final rename
// is refused and says why, and the edit stays in the .tmp, its owner's
// only again, though it had been given the input's mode.
TEST(Backups, AFinalRenameThatIsRefusedSaysWhyAndKeepsTheEditOwnerOnly) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("notes.txt"), "one\n");
  ASSERT_EQ(::chmod(dir.file("notes.txt").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
  orvi_test::PipeOptions options;
  options.unprivileged = true;
  const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), "notes.txt"}, esc("IA$$EX$$"),
                                      dir.path(), options);
  if (r.status >= orvi_test::kNoUnprivilegedUser && r.status <= 127) {
    GTEST_SKIP() << "the editor cannot be run as an unprivileged user here";
  }
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.console, kBanner + kEdited + kNotReplaced + "[Operation not permitted]\n");
  const FileTree after = {{"notes.txt", "one\n"}, {"notes.bak", "one\n"}, {"notes.tmp", "Aone\n"}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
  EXPECT_EQ(orvi_test::file_mode(dir.file("notes.tmp")), 0600u);
}

// The input is found ignoring case, the letters at both ends of the
// alphabet included. An old backup whose name differs only in case may be
// another file's only backup: it stays.
TEST(Backups, NamesWithZMatchIgnoringCase) {
  struct Case {
    const char* argument;
    FileTree before;
    int status;
    std::string console;
    FileTree after;
  };
  const Case cases[] = {
      {"zebra.txt",
       {{"Zebra.txt", "one\n"}, {"zebra.bak", "older\n"}},
       0,
       kEdited,
       {{"Zebra.txt", "Aone\n"}, {"Zebra.BAK", "one\n"}, {"zebra.bak", "older\n"}}},
      {"ZOO.TXT",
       {{"zoo.txt", "one\n"}, {"ZOO.bak", "older\n"}},
       0,
       kEdited,
       {{"zoo.txt", "Aone\n"}, {"zoo.bak", "one\n"}, {"ZOO.bak", "older\n"}}},
      {"zz.txt",
       {{"za.txt", "one\n"}},
       1,
       "?FNF, File not found 'ZZ.TXT'\n\a"
       "[No such file or directory; to start a new file: orvi 'zz.txt=/dev/null']\n",
       {{"za.txt", "one\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    orvi_test::TempDir dir;
    orvi_test::make_tree(dir.path(), c.before);
    const auto r =
        orvi_test::run_piped({orvi_test::orvi_binary(), c.argument}, esc("IA$$EX$$"), dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.console, kBanner + c.console);
    EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), c.after));
  }
}

}  // namespace
