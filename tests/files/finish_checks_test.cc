// The finish and the start against other programs that act at a chosen
// moment: a file put under the input's name or rewritten in place, a name
// taken over, a lock held for an instant, and calls that fail in ways a
// sweep of single failures does not show.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "core/version.h"
#include "support/editor_harness.h"
#include "support/fault_file_system.h"
#include "support/file_tree.h"
#include "support/temp_dir.h"

namespace {

using orvi_test::FaultFileSystem;
using orvi_test::file_mode;
using orvi_test::FileTree;
using orvi_test::read_file;
using orvi_test::read_tree;
using orvi_test::run_program;
using orvi_test::TempDir;
using orvi_test::write_file;
using Failing = FaultFileSystem::Failing;

const std::string kBanner = orvi::BANNER;
const std::string OLD = "Dear John,\r\nsee you\r\n";
const std::string NEW = "My dear John,\r\nsee you\r\n";
const std::string PRIOR = "the version before\r\n";
const std::string THEIRS = "their version\r\n";
const char* const EDIT = "SDear$-4DIMy dear$$EX$$";
const std::string ECHO = "*SDear$-4DIMy dear$$\n*EX$$\n[Eof]\n";
const std::string NOT_REPLACED = "?OUT, Output error, file not replaced\n\a";
const std::string KEPT = "[Output kept as 'notes.tmp.1']\n";
const std::string CHANGED = "[Changed by another program]\n";

// What another program does to the input.
void put_another_file_under(const std::string& path, const std::string& text) {
  write_file(path + ".new", text);
  ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
}

// Rewrites the file in place with a text of the same size and gives it its
// modification time back: only its change time tells. The clock the
// system stamps files with moves in steps: the rewrite is made again until
// the change time shows it.
void rewrite_keeping_size_and_time(const std::string& path) {
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::string text = read_file(path);
  text[0] = 'X';
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (struct stat now = before; now.st_ctim.tv_sec == before.st_ctim.tv_sec &&
                                 now.st_ctim.tv_nsec == before.st_ctim.tv_nsec;) {
    ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ASSERT_EQ(::fstat(fd, &now), 0);
  }
  ::close(fd);
}

void append_to(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "more\r\n", 6), 6);
  ::close(fd);
}

// The input changed by another program during the finish: before the old
// backup is deleted, nothing is deleted or made; after the editor's own
// backup, that backup stays. In both the input's name is left as it is
// and the output is set aside, its owner's only.
TEST(FinishChecks, AnInputChangedDuringTheFinishIsLeftAndTheOutputSetAside) {
  struct Case {
    const char* name;
    const char* call;  // the other program acts right before it, or after
    bool after;
    bool refuse_links;
    std::function<void(const TempDir&)> act;
    FileTree expected;
  };
  const auto moved_over = [](const TempDir& d) {
    put_another_file_under(d.file("notes.txt"), THEIRS);
  };
  const auto rewritten = [](const TempDir& d) {
    rewrite_keeping_size_and_time(d.file("notes.txt"));
  };
  const auto appended = [](const TempDir& d) { append_to(d.file("notes.txt")); };
  std::string same_size = OLD;
  same_size[0] = 'X';
  const Case cases[] = {
      {"MovedOverBeforeTheOldBackupGoes",
       "open_read_write_at notes.bak",
       false,
       false,
       moved_over,
       {{"notes.txt", THEIRS}, {"notes.bak", PRIOR}, {"notes.tmp.1", NEW}}},
      {"RewrittenInPlaceBeforeTheOldBackupGoes",
       "open_read_write_at notes.bak",
       false,
       false,
       rewritten,
       {{"notes.txt", same_size}, {"notes.bak", PRIOR}, {"notes.tmp.1", NEW}}},
      {"MovedOverAfterTheBackupLink",
       "link_at notes.txt notes.bak",
       true,
       false,
       moved_over,
       {{"notes.txt", THEIRS}, {"notes.bak", OLD}, {"notes.tmp.1", NEW}}},
      // The backup is the input's own file: it shows the change too.
      {"AppendedToAfterTheBackupLink",
       "link_at notes.txt notes.bak",
       true,
       false,
       appended,
       {{"notes.txt", OLD + "more\r\n"}, {"notes.bak", OLD + "more\r\n"}, {"notes.tmp.1", NEW}}},
      {"AppendedToWhileTheBackupIsCopied",
       "read_at notes.txt",
       false,
       true,
       appended,
       {{"notes.txt", OLD + "more\r\n"}, {"notes.bak", OLD + "more\r\n"}, {"notes.tmp.1", NEW}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    ASSERT_EQ(::chmod(dir.file("notes.txt").c_str(), 0644), 0);
    write_file(dir.file("notes.bak"), PRIOR);
    FaultFileSystem fs;
    fs.refuse_links(c.refuse_links);
    fs.act_at(
        c.call, 1, [&] { c.act(dir); }, c.after);
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 255);
    EXPECT_EQ(transcript, kBanner + ECHO + KEPT + NOT_REPLACED + CHANGED);
    EXPECT_EQ(read_tree(dir.path()), c.expected);
    EXPECT_EQ(file_mode(dir.file("notes.tmp.1")), 0600u);
    // It is its owner's only before it shows under the new name.
    const std::vector<std::string>& calls = fs.calls();
    const auto owner_only = std::find(calls.begin(), calls.end(), "set_mode notes.tmp (second)");
    const auto renamed =
        std::find(calls.begin(), calls.end(), "rename_new_at notes.tmp notes.tmp.1");
    EXPECT_TRUE(owner_only < renamed && renamed != calls.end());
  }
}

// The same checks leave an untouched input alone: a symbolic link input is
// followed as it was at the open, and one that was only read is replaced.
TEST(FinishChecks, ASymbolicLinkInputIsFollowedAsAtTheOpen) {
  TempDir dir;
  write_file(dir.file("real.txt"), OLD);
  ASSERT_EQ(::symlink("real.txt", dir.file("notes.txt").c_str()), 0);
  std::string transcript;
  EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript), 0);
  EXPECT_EQ(transcript, kBanner + ECHO);
  const FileTree expected = {{"notes.txt", NEW}, {"notes.bak", OLD}, {"real.txt", OLD}};
  EXPECT_EQ(read_tree(dir.path()), expected);
}

// Setting the output aside searches NAME.1, NAME.2, ... past names that
// exist, and stops at any other error: the output then stays under its own
// name, owner-only, and the reason is that error. The error comes once, so
// that a search going on past it would find a free name, not try for ever.
TEST(FinishChecks, SettingAsideStopsAtAnyErrorButAnExistingName) {
  struct Case {
    const char* name;
    const char* failing_call;  // with its first failing occurrence
    long occurrence;
    bool name_taken_over;
    std::string transcript;
    FileTree expected;
    const char* output;  // where the output is, owner-only
  };
  const std::string full = "[No space left on device]\n";
  const Case cases[] = {
      {"RenamedPastAnExistingName",
       "",
       0,
       false,
       "[Output kept as 'notes.tmp.2']\n" + NOT_REPLACED + CHANGED,
       {{"notes.txt", THEIRS}, {"notes.tmp.1", "older\r\n"}, {"notes.tmp.2", NEW}},
       "notes.tmp.2"},
      {"RenameFails",
       "rename_new_at",
       1,
       false,
       NOT_REPLACED + full,
       {{"notes.txt", THEIRS}, {"notes.tmp.1", "older\r\n"}, {"notes.tmp", NEW}},
       "notes.tmp"},
      {"CopiedPastAnExistingName",
       "",
       0,
       true,
       "[Output kept as 'notes.tmp.2']\n" + NOT_REPLACED + CHANGED,
       {{"notes.txt", THEIRS},
        {"notes.tmp.1", "older\r\n"},
        {"notes.tmp.2", NEW},
        {"notes.tmp", "planted"},
        {"moved.tmp", NEW}},
       "notes.tmp.2"},
      {"CopyFails",
       "create_new_at",
       2,
       true,
       NOT_REPLACED + full,
       {{"notes.txt", THEIRS},
        {"notes.tmp.1", "older\r\n"},
        {"notes.tmp", "planted"},
        {"moved.tmp", NEW}},
       "moved.tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    FaultFileSystem fs;
    // Once the output is synced, another file is put under the input's
    // name, and maybe under the output's.
    fs.act_at("sync notes.tmp", 1, [&] {
      put_another_file_under(dir.file("notes.txt"), THEIRS);
      write_file(dir.file("notes.tmp.1"), "older\r\n");
      if (c.name_taken_over) {
        ASSERT_EQ(::rename(dir.file("notes.tmp").c_str(), dir.file("moved.tmp").c_str()), 0);
        write_file(dir.file("notes.tmp"), "planted");
      }
    });
    if (c.occurrence > 0) fs.fail_call(c.failing_call, c.occurrence, Failing::once, ENOSPC);
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 255);
    EXPECT_EQ(transcript, kBanner + ECHO + c.transcript);
    EXPECT_EQ(read_tree(dir.path()), c.expected);
    EXPECT_EQ(file_mode(dir.file(c.output)), 0600u);
  }
}

// A start that is being refused holds a lock on the old backup for an
// instant (here, the first test of it): the backup is tested again and
// then deleted. One held for good stops the replacement (another edit
// reads it).
TEST(FinishChecks, AnOldBackupHeldForAnInstantIsTestedAgain) {
  TempDir dir;
  write_file(dir.file("notes.txt"), OLD);
  write_file(dir.file("notes.bak"), PRIOR);
  const int other = ::open(dir.file("notes.bak").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  FaultFileSystem fs;
  fs.act_at("lock notes.bak", 1, [&] { ASSERT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0); });
  fs.act_at("lock notes.bak", 2, [&] { ASSERT_EQ(::flock(other, LOCK_UN), 0); });
  std::string transcript;
  EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 0);
  ::close(other);
  EXPECT_EQ(transcript, kBanner + ECHO);
  const FileTree expected = {{"notes.txt", NEW}, {"notes.bak", OLD}};
  EXPECT_EQ(read_tree(dir.path()), expected);
}

// The backup as a copy (links refused) counts as made only when its
// permissions were given and it reached the disk; else nothing is
// replaced.
TEST(FinishChecks, ACopiedBackupWhosePermissionsOrSyncFailedIsNoBackup) {
  for (const char* call : {"set_mode notes.bak", "sync notes.bak", "close notes.bak"}) {
    SCOPED_TRACE(call);
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    ASSERT_EQ(::chmod(dir.file("notes.txt").c_str(), 0640), 0);
    FaultFileSystem fs;
    fs.refuse_links(true);
    fs.fail_call(call, 1);
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 255);
    EXPECT_EQ(transcript,
              kBanner + ECHO + NOT_REPLACED + "[No backup could be made: Input/output error]\n");
    const FileTree expected = {{"notes.txt", OLD}, {"notes.tmp", NEW}};
    EXPECT_EQ(read_tree(dir.path()), expected);
    EXPECT_EQ(file_mode(dir.file("notes.txt")), 0640u);
    EXPECT_EQ(file_mode(dir.file("notes.tmp")), 0600u);
  }
}

// An old backup that the user may not open for writing is tested through
// a read-only open, and goes.
TEST(FinishChecks, AnOldBackupThatCannotBeOpenedForWritingIsTestedReadOnly) {
  TempDir dir;
  write_file(dir.file("notes.txt"), OLD);
  write_file(dir.file("notes.bak"), PRIOR);
  FaultFileSystem fs;
  fs.fail_call("open_read_write_at notes.bak", 1, Failing::once, EACCES);
  std::string transcript;
  EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 0);
  EXPECT_EQ(transcript, kBanner + ECHO);
  const FileTree expected = {{"notes.txt", NEW}, {"notes.bak", OLD}};
  EXPECT_EQ(read_tree(dir.path()), expected);
  EXPECT_TRUE(fs.failure_met());
}

// The output's name taken over right before the old backup would go: the
// old backup, a file or a symbolic link, stays, and the output is copied
// aside.
TEST(FinishChecks, AnOutputNameTakenOverKeepsTheOldBackupOfAnyKind) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "symbolic link" : "file");
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    if (link) {
      ASSERT_EQ(::symlink("elsewhere", dir.file("notes.bak").c_str()), 0);
    } else {
      write_file(dir.file("notes.bak"), PRIOR);
    }
    FaultFileSystem fs;
    fs.act_at("status_at notes.bak", 1, [&] {
      ASSERT_EQ(::rename(dir.file("notes.tmp").c_str(), dir.file("moved.tmp").c_str()), 0);
      write_file(dir.file("notes.tmp"), "planted");
    });
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 255);
    EXPECT_EQ(transcript,
              kBanner + ECHO + KEPT + NOT_REPLACED + "[The output's name was taken over]\n");
    const FileTree expected = {{"notes.txt", OLD},
                               {"notes.bak", link ? "-> elsewhere" : PRIOR},
                               {"notes.tmp", "planted"},
                               {"moved.tmp", NEW},
                               {"notes.tmp.1", NEW}};
    EXPECT_EQ(read_tree(dir.path()), expected);
  }
}

// An output that cannot be synced because of its kind (a FIFO) is no
// loss; any other failure of its sync, and any failure to sync a regular
// output, is one.
TEST(FinishChecks, OnlyAnOutputOfAKindThatCannotBeSyncedMayFailItsSync) {
  struct Case {
    bool fifo;
    int error;
    int status;
    const char* reason;
  };
  for (const Case& c : {Case{true, EINVAL, 0, ""}, Case{true, EROFS, 0, ""},
                        Case{true, EIO, 255, "[Input/output error]\n"},
                        Case{false, EINVAL, 255, "[Invalid argument]\n"},
                        Case{false, EROFS, 255, "[Read-only file system]\n"}}) {
    SCOPED_TRACE(std::string(c.fifo ? "FIFO " : "file ") + std::to_string(c.error));
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    int reader = -1;
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(dir.file("out").c_str(), 0600), 0);
      reader = ::open(dir.file("out").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
    }
    FaultFileSystem fs;
    fs.fail_call("sync out", 1, Failing::once, c.error);
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", "out=notes.txt"}, EDIT, dir.path(), &transcript, &fs), c.status);
    const std::string finish = c.status == 0 ? "" : NOT_REPLACED + c.reason;
    EXPECT_EQ(transcript, kBanner + ECHO + finish);
    EXPECT_TRUE(fs.failure_met());
    if (c.fifo) {
      char got[100];
      EXPECT_EQ(::read(reader, got, sizeof got), static_cast<ssize_t>(NEW.size()));
      ::close(reader);
    } else {
      EXPECT_EQ(read_file(dir.file("out")), NEW);
    }
  }
}

// An abandoned edit deletes its "=" output only when that is a regular
// file it opened: a FIFO or a device named as the output stays.
TEST(FinishChecks, AnAbandonedEditLeavesAFifoOrDeviceOutput) {
  struct Case {
    const char* kind;
    const char* shown;  // as read_tree shows it
  };
  for (const Case& c : {Case{"fifo", "(fifo)"}, Case{"device", "(special)"}}) {
    SCOPED_TRACE(c.kind);
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    int reader = -1;
    if (std::string(c.kind) == "fifo") {
      ASSERT_EQ(::mkfifo(dir.file("out").c_str(), 0600), 0);
      reader = ::open(dir.file("out").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
    } else if (::mknod(dir.file("out").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
      GTEST_SKIP() << "no device can be made here";  // the null device, made by the superuser
    }
    std::string transcript;
    // The keys end before EX: the edit is abandoned.
    EXPECT_EQ(run_program({"orvi", "out=notes.txt"}, "IA$$", dir.path(), &transcript), 1);
    if (reader >= 0) ::close(reader);
    const FileTree expected = {{"notes.txt", OLD}, {"out", c.shown}};
    EXPECT_EQ(read_tree(dir.path()), expected);
  }
}

// In the "=" form an output whose status cannot be read is not taken as
// missing: nothing is created, truncated or deleted.
TEST(FinishChecks, AnOutputWhoseStatusFailsIsNotTakenAsMissing) {
  TempDir dir;
  write_file(dir.file("notes.txt"), OLD);
  write_file(dir.file("out.txt"), PRIOR);
  FaultFileSystem fs;
  fs.fail_call("status_at out.txt", 1);
  std::string transcript;
  EXPECT_EQ(run_program({"orvi", "out.txt=notes.txt"}, EDIT, dir.path(), &transcript, &fs), 1);
  EXPECT_EQ(transcript, kBanner + "?FNC, File not created 'OUT.TXT'\n\a[Input/output error]\n");
  const FileTree expected = {{"notes.txt", OLD}, {"out.txt", PRIOR}};
  EXPECT_EQ(read_tree(dir.path()), expected);
}

// Right before a lock is taken (as if while it is taken), another edit
// puts another file under the name: after the input's lock, nothing is
// touched, not even an old output; after the output's lock, the file it
// made is not its output any more, and is left.
TEST(FinishChecks, ANameIsCheckedAgainAfterEachLockOfTheStart) {
  struct Case {
    const char* lock;
    const char* aside;  // what the start tells before it is refused
    FileTree expected;
  };
  const Case cases[] = {
      {"lock notes.txt", "", {{"notes.txt", THEIRS}, {"notes.tmp", "stale\r\n"}}},
      {"lock notes.tmp",
       "[Old output kept as 'notes.tmp.1']\n",
       {{"notes.txt", OLD}, {"notes.tmp", THEIRS}, {"notes.tmp.1", "stale\r\n"}, {"made.tmp", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lock);
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    write_file(dir.file("notes.tmp"), "stale\r\n");
    FaultFileSystem fs;
    const std::string lock = c.lock;
    // The output's lock comes after the stale output's test.
    fs.act_at(lock, lock == "lock notes.txt" ? 1 : 2, [&] {
      const std::string name = lock.substr(5);
      if (name == "notes.tmp") {
        ASSERT_EQ(::rename(dir.file(name).c_str(), dir.file("made.tmp").c_str()), 0);
      }
      put_another_file_under(dir.file(name), THEIRS);
    });
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 1);
    EXPECT_EQ(transcript, kBanner + c.aside +
                              "?FNC, File not created 'NOTES.TMP'\n\a[In use by another edit]\n");
    EXPECT_EQ(read_tree(dir.path()), c.expected);
  }
}

// A write that fails while pages are written shows at once, and again at
// the finish.
TEST(FinishChecks, AWriteErrorShowsWhilePagingAndAtTheFinish) {
  std::string text;
  while (text.size() < 600000) text += "a line of a long file\r\n";
  TempDir dir;
  write_file(dir.file("long.txt"), text);
  FaultFileSystem fs;
  fs.fail_call("write", 1);
  std::string transcript;
  EXPECT_EQ(run_program({"orvi", "long.txt"}, "EX$$", dir.path(), &transcript, &fs), 255);
  EXPECT_EQ(transcript, kBanner + "*EX$$\n?OUT, Output error\n\a[Eof]\n" + NOT_REPLACED +
                            "[No space left on device]\n");
  EXPECT_EQ(read_file(dir.file("long.txt")), text);
}

// The reason is that of the first failure of the output (a write that
// found the disk full), not of the failures that follow it.
class FailingSyncFileSystem : public FaultFileSystem {
 public:
  int sync(int) override {
    errno = EIO;
    return -1;
  }
};

TEST(FinishChecks, TheReasonIsThatOfTheFirstFailure) {
  TempDir dir;
  write_file(dir.file("notes.txt"), OLD);
  FailingSyncFileSystem fs;
  fs.fail_call("write", 1, Failing::from_then_on, ENOSPC);
  std::string transcript;
  EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 255);
  EXPECT_EQ(transcript, kBanner + ECHO + NOT_REPLACED + "[No space left on device]\n");
}

}  // namespace
