// Edits that are refused: the message says what was refused, the line
// after it why, and nothing is changed. Names in messages reach the
// terminal in their visible form, whatever bytes they hold.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/strings.h"
#include "support/temp_dir.h"

namespace {

using orvi_e2e::has_started;
using orvi_e2e::kBanner;
using orvi_test::esc;
using orvi_test::FileTree;
using orvi_test::TempDir;

// A set-up that a tree cannot describe, made in the test's directory.
using Prepare = void (*)(const TempDir& dir);

void no_setup(const TempDir&) {}

void make_fifo(const TempDir& dir) { ASSERT_EQ(::mkfifo(dir.file("notes.txt").c_str(), 0600), 0); }

void make_socket(const TempDir& dir) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  struct sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string path = dir.file("notes.txt");
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

void make_dangling_link(const TempDir& dir) {
  ASSERT_EQ(::symlink("absent.txt", dir.file("gone.txt").c_str()), 0);
}

void make_link_to_input(const TempDir& dir) {
  ASSERT_EQ(::symlink("in.txt", dir.file("link.txt").c_str()), 0);
}

void make_unreadable(const TempDir& dir) {
  ASSERT_EQ(::chmod(dir.file("secret.txt").c_str(), 0), 0);
}

void make_read_only_directory(const TempDir& dir) {
  ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0555), 0);
}

void make_unreadable_tmp(const TempDir& dir) {
  ASSERT_EQ(::chmod(dir.file("notes.tmp").c_str(), 0), 0);
}

void make_fifo_output(const TempDir& dir) {
  ASSERT_EQ(::mkfifo(dir.file("out.fifo").c_str(), 0600), 0);
}

struct Refusal {
  const char* name;
  FileTree before;
  std::string argument;
  std::string message;  // what the editor prints after the banner, up to the reason
  std::string reason;   // the line after the message
  int status;
  Prepare prepare = no_setup;
  /// The entry that the modes keep from the editor, and the access they
  /// refuse (R_OK, W_OK): the edit runs as a user without rights of its
  /// own, and the row is skipped where modes do not hold.
  const char* denied = nullptr;
  int denied_access = 0;
  /// Another edit of this argument, whose output is notes.tmp, runs while
  /// this one starts.
  const char* held_by = nullptr;
  std::string keys = "IA$$EX$$";
  /// The files once the edit has ended; none given: as they were before.
  FileTree after = {};
  /// When >= 0, the edit runs under this limit of the size of a file.
  long file_size_limit = -1;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

const std::string kNoEntry = "[No such file or directory]\n";
const std::string kDirectory = "[Is a directory]\n";
const std::string kDenied = "[Permission denied]\n";
const std::string kNotRegular = "[Not a regular file]\n";
const std::string kTooLong = "[File name too long]\n";
const std::string kItself = "[The output is the input]\n";

std::string not_found(const std::string& shown) {
  return "?FNF, File not found '" + shown + "'\n\a";
}
std::string not_created(const std::string& shown) {
  return "?FNC, File not created '" + shown + "'\n\a";
}
std::string new_file(const std::string& command) {
  return "[No such file or directory; to start a new file: orvi " + command + "]\n";
}

std::vector<Refusal> refusals() {
  const FileTree notes = {{"notes.txt", "one\n"}};
  const FileTree input = {{"in.txt", "one\n"}};
  const std::string long_name(300, 'b');
  const std::string longest_name(255, 'n');  // its .tmp name is too long
  const std::string longest_shown(255, 'N');
  return {
      {"MissingFile", notes, "new.txt", not_found("NEW.TXT"), new_file("'new.txt=/dev/null'"), 1},
      {"MissingFileWithASpace", notes, "my notes.txt", not_found("MY NOTES.TXT"),
       new_file("'my notes.txt=/dev/null'"), 1},
      {"MissingFileWithAQuote", notes, "it's.txt", not_found("IT'S.TXT"),
       new_file("'it'\\''s.txt=/dev/null'"), 1},
      {"MissingFileInADirectory",
       {{"sub/", ""}},
       "sub/new.txt",
       not_found("SUB/NEW.TXT"),
       new_file("'sub/new.txt=/dev/null'"),
       1},
      {"MissingFileInAMissingDirectory", notes, "nodir/new.txt", not_found("NODIR/NEW.TXT"),
       kNoEntry, 1},
      {"DanglingLink", notes, "gone.txt", not_found("GONE.TXT"), kNoEntry, 1, make_dangling_link},
      {"MissingInputOfTheEqualsForm", notes, "out.txt=new.txt", not_found("NEW.TXT"), kNoEntry, 1},
      {"Directory", {{"adir/", ""}}, "adir", not_found("ADIR."), kDirectory, 1},
      {"DirectoryAsTheInputOfTheEqualsForm",
       {{"adir/", ""}},
       "out.txt=adir",
       not_found("ADIR."),
       kDirectory,
       1},
      {"UnreadableFile",
       {{"secret.txt", "one\n"}},
       "secret.txt",
       not_found("SECRET.TXT"),
       kDenied,
       1,
       make_unreadable,
       "secret.txt",
       R_OK},
      {"Fifo", {}, "notes.txt", not_found("NOTES.TXT"), kNotRegular, 1, make_fifo},
      {"Socket", {}, "notes.txt", not_found("NOTES.TXT"), kNotRegular, 1, make_socket},
      {"Device", {}, "/dev/null", not_found("/DEV/NULL."), kNotRegular, 1},
      {"NameTooLong",
       {},
       long_name + ".txt",
       not_found(std::string(300, 'B') + ".TXT"),
       kTooLong,
       1},
      {"OutputNameTooLong",
       {{longest_name, "one\n"}},
       longest_name,
       not_created(longest_shown + ".TMP"),
       kTooLong,
       1},
      {"ReadOnlyDirectory",
       {{"ro/", ""}, {"ro/f.txt", "one\n"}},
       "ro/f.txt",
       not_created("RO/F.TMP"),
       kDenied,
       1,
       make_read_only_directory,
       "ro",
       W_OK},
      {"TmpHeldByAnotherEdit", notes, "notes.txt", not_created("NOTES.TMP"),
       "[In use by another edit]\n", 1, no_setup, nullptr, 0, "notes.txt"},
      {"TmpThatCannotBeOpened",
       {{"notes.txt", "one\n"}, {"notes.tmp", "stale\n"}},
       "notes.txt",
       not_created("NOTES.TMP"),
       kDenied,
       1,
       make_unreadable_tmp,
       "notes.tmp",
       R_OK},
      {"TmpIsADirectory",
       {{"notes.txt", "one\n"}, {"notes.tmp/", ""}},
       "notes.txt",
       not_created("NOTES.TMP"),
       kDirectory,
       1},
      {"OutputIsADirectory",
       {{"in.txt", "one\n"}, {"adir/", ""}},
       "adir=in.txt",
       not_created("ADIR."),
       kDirectory,
       1},
      {"OutputInAMissingDirectory", input, "nodir/out.txt=in.txt", not_created("NODIR/OUT.TXT"),
       kNoEntry, 1},
      {"OutputIsTheInput", input, "in.txt=in.txt", not_created("IN.TXT"), kItself, 1},
      {"OutputIsTheInputThroughALink", input, "link.txt=in.txt", not_created("LINK.TXT"), kItself,
       1, make_link_to_input},
      {"TmpIsTheInput", {{"x.tmp", "one\n"}}, "x.tmp", not_created("X.TMP"), kItself, 1},
      {"FifoOutputWithNoReader", input, "out.fifo=in.txt", not_created("OUT.FIF"),
       "[A FIFO with no reader]\n", 1, make_fifo_output},
  };
}

// Finishes that replace nothing: the edit's text stays in the .tmp.
std::vector<Refusal> finish_refusals() {
  const FileTree notes = {{"notes.txt", "one\n"}};
  const std::string edited = "*IA$$\n*EX$$\n[Eof]\n";
  const std::string not_replaced = "?OUT, Output error, file not replaced\n\a";
  return {
      {"BackupIsADirectory",
       {{"notes.txt", "one\n"}, {"notes.bak/", ""}},
       "notes.txt",
       edited + not_replaced,
       "[No backup could be made: Is a directory]\n",
       255,
       no_setup,
       nullptr,
       0,
       nullptr,
       "IA$$EX$$",
       {{"notes.txt", "one\n"}, {"notes.bak/", ""}, {"notes.tmp", "Aone\n"}}},
      {"FileSizeLimit",
       notes,
       "notes.txt",
       edited + not_replaced,
       "[File too large]\n",
       255,
       no_setup,
       nullptr,
       0,
       nullptr,
       "IA$$EX$$",
       {{"notes.txt", "one\n"}, {"notes.tmp", ""}},
       0},
  };
}

class Refused : public testing::TestWithParam<Refusal> {};

TEST_P(Refused, SaysWhatAndWhyAndChangesNothing) {
  const Refusal& c = GetParam();
  TempDir dir;
  orvi_test::make_tree(dir.path(), c.before);
  c.prepare(dir);
  orvi_test::PipeOptions options;
  options.file_size_limit = c.file_size_limit;
  if (c.denied != nullptr) {
    if (::geteuid() == 0) {
      // The superuser is refused nothing by modes: the edit runs as a user
      // who is, in a directory that user may enter.
      ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
      options.unprivileged = true;
    } else if (::access(dir.file(c.denied).c_str(), c.denied_access) == 0) {
      GTEST_SKIP() << "the modes do not refuse this user " << c.denied;
    }
  }
  std::unique_ptr<orvi_test::PipeSession> other;
  if (c.held_by != nullptr) {
    other = std::make_unique<orvi_test::PipeSession>(
        std::vector<std::string>{orvi_test::orvi_binary(), c.held_by}, dir.path());
    ASSERT_TRUE(has_started(*other, "/notes.tmp"));
  }
  const FileTree before = orvi_test::read_tree(dir.path());

  const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), c.argument}, esc(c.keys),
                                      dir.path(), options);
  if (options.unprivileged && r.status >= orvi_test::kNoUnprivilegedUser && r.status <= 127) {
    GTEST_SKIP() << "the editor cannot be run as an unprivileged user here (status " << r.status
                 << ")";
  }
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.console, kBanner + c.message + c.reason);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(orvi_test::read_tree(dir.path()), c.after.empty() ? before : c.after);

  if (other) {
    other->send(esc("EX$$"));
    EXPECT_EQ(other->wait_exit().status, 0) << "the edit that holds the file goes on";
  }
}

INSTANTIATE_TEST_SUITE_P(StartUp, Refused, testing::ValuesIn(refusals()), orvi_test::CaseName());
INSTANTIATE_TEST_SUITE_P(Finish, Refused, testing::ValuesIn(finish_refusals()),
                         orvi_test::CaseName());

// A disk that fills up while the output is written: the finish replaces
// nothing and says why, and the input is as it was. The disk is a small tmpfs of the edit's own,
// gone when it ends, so a shell in it reports what is left there.
TEST(FullDisk, ReplacesNothingAndSaysWhy) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("disk").c_str(), 0700), 0);
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "a line of the input\n";  // 40000 bytes
  orvi_test::write_file(dir.file("input.txt"), text);
  orvi_test::PipeOptions options;
  options.small_disk = "disk";
  options.small_disk_bytes = 65536;
  const std::string shell =
      "cd disk && cp ../input.txt notes.txt && \"$0\" notes.txt; status=$?; "
      "cmp -s ../input.txt notes.txt && echo input kept; ls; echo status $status";
  const auto r = orvi_test::run_piped({"/bin/sh", "-c", shell, orvi_test::orvi_binary()},
                                      esc("EX$$"), dir.path(), options);
  if (r.status == orvi_test::kNoPrivateDev) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(r.console, kBanner + "*EX$$\n[Eof]\n" +
                           "?OUT, Output error, file not replaced\n\a[No space left on device]\n");
  EXPECT_EQ(r.output, "input kept\nnotes.tmp\nnotes.txt\nstatus 255\n");
}

// ---------------------------------------------------------------------------
// Names that hold an escape sequence, a bell, a CSI byte (0x9B), a new line
// and UTF-8, in every message that quotes one: the terminal is sent their
// visible form (ESC and a lone 0x9B as "$", the bell as "^G", UTF-8 as it
// is), so no sequence of the name acts on it.

const std::string kOdd = std::string("e\x1b[31mz\a\x9b") + "1\nn\xc3\xa9";
const std::string kOddShown = "e$[31mz^G$1\nn\xc3\xa9";
const std::string kOddInCapitals = "E$[31MZ^G$1\nN\xc3\xa9";

// A hook that acts on the edit's files while it runs.
using Meddle = void (*)(const TempDir& dir);

void no_meddling(const TempDir&) {}

// Another file takes the output's name while the edit runs.
void take_the_output_name(const TempDir& dir) {
  ASSERT_EQ(::rename(dir.file(kOdd + ".tmp").c_str(), dir.file("moved.tmp").c_str()), 0);
  orvi_test::write_file(dir.file(kOdd + ".tmp"), "planted\n");
}

struct OddName {
  const char* name;
  FileTree before;
  std::vector<std::string> args;
  std::string console;  // after the banner
  Meddle meddle = no_meddling;
};

void PrintTo(const OddName& c, std::ostream* os) { *os << c.name; }

std::vector<OddName> odd_names() {
  const FileTree odd_input = {{kOdd + ".txt", "one\n"}};
  return {
      {"FileNotFound",
       {},
       {kOdd + ".txt"},
       not_found(kOddInCapitals + ".TXT") + "[No such file or directory]\n"},
      {"FileNotCreated",
       {{"in.txt", "one\n"}, {kOdd + ".out/", ""}},
       {kOdd + ".out=in.txt"},
       not_created(kOddInCapitals + ".OUT") + "[Is a directory]\n"},
      {"WhatDoesItMean",
       {{"in.txt", "one\n"}},
       {"in.txt", kOdd + ".txt"},
       "? What does '" + kOddInCapitals + ".TXT' mean ?\n\a"},
      {"OldOutputKept",
       {{kOdd + ".txt", "one\n"}, {kOdd + ".tmp", "stale\n"}},
       {kOdd + ".txt"},
       "[Old output kept as '" + kOddShown + ".tmp.1']\n*IA$$\n*EX$$\n[Eof]\n"},
      {"OutputKept",
       odd_input,
       {kOdd + ".txt"},
       "*IA$$\n*EX$$\n[Eof]\n[Output kept as '" + kOddShown +
           ".tmp.1']\n?OUT, Output error, file not replaced\n\a[The output's name was taken "
           "over]\n",
       take_the_output_name},
  };
}

class NamesShown : public testing::TestWithParam<OddName> {};

TEST_P(NamesShown, InTheirVisibleForm) {
  const OddName& c = GetParam();
  TempDir dir;
  orvi_test::make_tree(dir.path(), c.before);
  std::vector<std::string> args = {orvi_test::orvi_binary()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  orvi_test::PipeSession edit(args, dir.path());
  edit.send(esc("IA$$"));
  if (c.meddle != no_meddling) {
    ASSERT_TRUE(has_started(edit, "/" + kOdd + ".tmp"));
    c.meddle(dir);
  }
  edit.send(esc("EX$$"));
  const auto r = edit.wait_exit();
  EXPECT_EQ(r.signal, 0);
  const std::string expected = kBanner + c.console;
  EXPECT_EQ(r.console, expected);
}

INSTANTIATE_TEST_SUITE_P(Messages, NamesShown, testing::ValuesIn(odd_names()),
                         orvi_test::CaseName());

}  // namespace
