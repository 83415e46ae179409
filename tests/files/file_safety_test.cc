// What the finish and the start-up do with the user's names, links and
// permissions, and what a failed call at a known place prints.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "core/version.h"
#include "support/editor_harness.h"
#include "support/fault_file_system.h"
#include "support/file_tree.h"
#include "support/temp_dir.h"

namespace {

const std::string kBanner = orvi::BANNER;

using orvi_test::FaultFileSystem;
using orvi_test::file_exists;
using orvi_test::file_mode;
using orvi_test::read_file;
using orvi_test::read_tree;
using orvi_test::run_program;
using orvi_test::TempDir;
using orvi_test::write_file;

const std::string OLD = "Dear John,\r\nsee you\r\n";
const std::string NEW = "My dear John,\r\nsee you\r\n";
const char* const EDIT = "SDear$-4DIMy dear$$EX$$";

const std::string EDIT_ECHO = "*SDear$-4DIMy dear$$\n*EX$$\n[Eof]\n";

TEST(FileSafety, ASymbolicLinkPlantedAsTheOutputNameIsRemovedNotFollowed) {
  struct Case {
    const char* target;
    bool target_exists;
  };
  for (const Case& c : {Case{"victim.txt", true}, Case{"absent.txt", false}}) {
    SCOPED_TRACE(c.target);
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    if (c.target_exists) write_file(dir.file(c.target), "not yours\n");
    ASSERT_EQ(::symlink(c.target, dir.file("notes.tmp").c_str()), 0);
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript), 0);
    EXPECT_EQ(transcript, kBanner + EDIT_ECHO);
    EXPECT_EQ(read_file(dir.file("notes.txt")), NEW);
    EXPECT_EQ(read_file(dir.file("notes.bak")), OLD);
    EXPECT_FALSE(file_exists(dir.file("notes.tmp")));
    if (c.target_exists) {
      EXPECT_EQ(read_file(dir.file(c.target)), "not yours\n");
    } else {
      EXPECT_FALSE(file_exists(dir.file(c.target)));
    }
  }
}

// A file system that plants a symbolic link under a name right after the
// editor removed it, as another user racing the editor would.
class PlantingFileSystem : public FaultFileSystem {
 public:
  PlantingFileSystem(std::string name, std::string target)
      : name_(std::move(name)), target_(std::move(target)) {}
  int remove_at(int dir, const std::string& name) override {
    const int r = FaultFileSystem::remove_at(dir, name);
    if (name == name_ && ::symlinkat(target_.c_str(), dir, name.c_str()) != 0) return -1;
    return r;
  }

 private:
  std::string name_, target_;
};

TEST(FileSafety, ALinkPlantedBetweenRemovalAndCreationIsNeverWrittenThrough) {
  TempDir dir;
  write_file(dir.file("notes.txt"), OLD);
  write_file(dir.file("victim.txt"), "not yours\n");
  ASSERT_EQ(::symlink("absent.txt", dir.file("notes.tmp").c_str()), 0);
  PlantingFileSystem fs("notes.tmp", "victim.txt");
  std::string transcript;
  EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 1);
  // The link took the name just freed: the output cannot be created.
  EXPECT_EQ(transcript, kBanner + "?FNC, File not created 'NOTES.TMP'\n\a[File exists]\n");
  EXPECT_EQ(read_file(dir.file("victim.txt")), "not yours\n");
  EXPECT_EQ(read_file(dir.file("notes.txt")), OLD);
}

TEST(FileSafety, TheEditedFileKeepsItsPermissionBitsButNotSetIdBits) {
  struct Case {
    mode_t before, after;
  };
  for (const Case& c :
       {Case{0600, 0600}, Case{0644, 0644}, Case{0755, 0755}, Case{0640, 0640}, Case{04755, 0755},
        Case{02750, 0750}, Case{06711, 0711}, Case{01644, 0644}}) {
    SCOPED_TRACE(std::to_string(c.before));
    TempDir dir;
    write_file(dir.file("run.sh"), OLD);
    ASSERT_EQ(::chmod(dir.file("run.sh").c_str(), c.before), 0);
    EXPECT_EQ(run_program({"orvi", "run.sh"}, EDIT, dir.path(), nullptr), 0);
    EXPECT_EQ(read_file(dir.file("run.sh")), NEW);
    EXPECT_EQ(file_mode(dir.file("run.sh")), c.after);
    EXPECT_EQ(file_mode(dir.file("run.bak")), c.before) << "the backup is the old file itself";
  }
}

TEST(FileSafety, TheEditedFileKeepsItsOwnerAndGroupWhereTheSystemAllows) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give files to others";
  // Where the owner cannot be given (the first set_owner refused, as for a
  // user who edits another's file), the group still is.
  struct Case {
    bool owner_refused;
    uid_t owner;
  };
  for (const Case& c : {Case{false, 4242}, Case{true, ::geteuid()}}) {
    SCOPED_TRACE(c.owner_refused ? "owner refused" : "owner given");
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    ASSERT_EQ(::chown(dir.file("notes.txt").c_str(), 4242, 4343), 0);
    FaultFileSystem fs;
    if (c.owner_refused) fs.fail_call("set_owner", 1);
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), nullptr, &fs), 0);
    struct stat st;
    ASSERT_EQ(::stat(dir.file("notes.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_gid, 4343u);
    EXPECT_EQ(read_file(dir.file("notes.txt")), NEW);
  }
}

TEST(FileSafety, EditingABackupMakesNoBackupAndKeepsTheFile) {
  // NOTES.bak backs up to NOTES.BAK, another name.
  struct Case {
    const char* name;
    const char* backup;  // "" when none is made
  };
  for (const Case& c :
       {Case{"notes.bak", ""}, Case{"NOTES.bak", "NOTES.BAK"}, Case{"NOTES.BAK", ""}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file(c.name), OLD);
    EXPECT_EQ(run_program({"orvi", c.name}, EDIT, dir.path(), nullptr), 0);
    std::map<std::string, std::string> expected = {{c.name, NEW}};
    if (*c.backup != '\0') expected[c.backup] = OLD;
    EXPECT_EQ(read_tree(dir.path()), expected);
  }
}

TEST(FileSafety, ASymbolicLinkUnderTheBackupNameGivesWayToARealBackup) {
  // notes.bak pointing at the input itself would otherwise show the new
  // contents, and the old ones would be gone.
  for (const char* target : {"notes.txt", "absent.txt"}) {
    SCOPED_TRACE(target);
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    ASSERT_EQ(::symlink(target, dir.file("notes.bak").c_str()), 0);
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), nullptr), 0);
    const std::map<std::string, std::string> expected = {{"notes.txt", NEW}, {"notes.bak", OLD}};
    EXPECT_EQ(read_tree(dir.path()), expected);
  }
}

TEST(FileSafety, ABackupThatIsAnotherNameOfTheInputStaysAsItIs) {
  // A hard link already holds the old contents: it is not deleted, and
  // after the rename it is the backup.
  TempDir dir;
  write_file(dir.file("notes.txt"), OLD);
  ASSERT_EQ(::link(dir.file("notes.txt").c_str(), dir.file("notes.bak").c_str()), 0);
  EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), nullptr), 0);
  const std::map<std::string, std::string> expected = {{"notes.txt", NEW}, {"notes.bak", OLD}};
  EXPECT_EQ(read_tree(dir.path()), expected);
}

// A file system on which, right before the backup link, the input's name
// is made a symbolic link to a file the user may not read, as another user
// racing the editor would; the link is then made, or refused.
class SwappingFileSystem : public FaultFileSystem {
 public:
  explicit SwappingFileSystem(bool refuse) : refuse_(refuse) {}
  int link_at(int dir, const std::string& from, const std::string& to) override {
    if (from == "notes.txt" && (::unlinkat(dir, from.c_str(), 0) != 0 ||
                                ::symlinkat("secret.txt", dir, from.c_str()) != 0)) {
      return -1;
    }
    if (refuse_) {
      errno = EPERM;
      return -1;
    }
    return FaultFileSystem::link_at(dir, from, to);
  }

 private:
  bool refuse_;
};

// The backup is the input as opened; the name, which now holds another
// file, is left as it is, and the output is set aside.
TEST(FileSafety, TheBackupIsTheInputAsOpenedWhateverItsNameHoldsByThen) {
  for (const bool refuse : {true, false}) {
    SCOPED_TRACE(refuse ? "link refused" : "link made");
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    write_file(dir.file("secret.txt"), "not yours\n");
    SwappingFileSystem fs(refuse);
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 255);
    EXPECT_EQ(transcript, kBanner + EDIT_ECHO + "[Output kept as 'notes.tmp.1']\n" +
                              "?OUT, Output error, file not replaced\n\a" +
                              "[Changed by another program]\n");
    const std::map<std::string, std::string> expected = {{"notes.txt", "-> secret.txt"},
                                                         {"notes.bak", OLD},
                                                         {"notes.tmp.1", NEW},
                                                         {"secret.txt", "not yours\n"}};
    EXPECT_EQ(read_tree(dir.path()), expected);
  }
}

// Another edit that starts at the same moment sets the same old output
// aside first and creates its own under the name, right before this one
// renames: this one gets its name back, and this start is refused.
class RacingStartFileSystem : public FaultFileSystem {
 public:
  int rename_new_at(int dir, const std::string& from, const std::string& to) override {
    if (!raced_ && from == "notes.tmp") {
      raced_ = true;
      if (::renameat(dir, "notes.tmp", dir, "notes.tmp.1") != 0) return -1;
      const int fd = ::openat(dir, "notes.tmp", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0 || ::write(fd, "theirs", 6) != 6 || ::close(fd) != 0) return -1;
    }
    return FaultFileSystem::rename_new_at(dir, from, to);
  }

 private:
  bool raced_ = false;
};

TEST(FileSafety, AnOutputSetAsideByAnotherStartIsGivenItsNameBack) {
  TempDir dir;
  write_file(dir.file("notes.txt"), OLD);
  write_file(dir.file("notes.tmp"), "a stale output\r\n");
  RacingStartFileSystem fs;
  std::string transcript;
  EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 1);
  EXPECT_EQ(transcript,
            kBanner + "?FNC, File not created 'NOTES.TMP'\n\a[In use by another edit]\n");
  const std::map<std::string, std::string> expected = {
      {"notes.txt", OLD}, {"notes.tmp", "theirs"}, {"notes.tmp.1", "a stale output\r\n"}};
  EXPECT_EQ(read_tree(dir.path()), expected);
}

// Another file takes the output's name during the finish: right before the
// old backup is deleted (as it is tested), or right after the backup is
// made. That file is left alone, what was written is copied aside, and
// nothing more is done.
class TakingOverFileSystem : public FaultFileSystem {
 public:
  explicit TakingOverFileSystem(std::string after_call) : after_call_(std::move(after_call)) {}
  int open_read_write_at(int dir, const std::string& name) override {
    const int fd = FaultFileSystem::open_read_write_at(dir, name);
    if (after_call_ == "open_read_write_at " + name) take_over(dir);
    return fd;
  }
  int link_at(int dir, const std::string& from, const std::string& to) override {
    const int r = FaultFileSystem::link_at(dir, from, to);
    if (after_call_ == "link_at " + to) take_over(dir);
    return r;
  }

 private:
  void take_over(int dir) {
    if (::renameat(dir, "notes.tmp", dir, "moved.tmp") != 0) return;
    const int fd = ::openat(dir, "notes.tmp", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 && ::write(fd, "planted", 7) == 7) ::close(fd);
  }
  std::string after_call_;
};

TEST(FileSafety, AnOutputNameTakenOverDuringTheFinishStopsIt) {
  struct Case {
    const char* after_call;
    bool backup_made;
  };
  const std::string prior = "the version before\r\n";
  for (const Case& c :
       {Case{"open_read_write_at notes.bak", false}, Case{"link_at notes.bak", true}}) {
    SCOPED_TRACE(c.after_call);
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    write_file(dir.file("notes.bak"), prior);
    TakingOverFileSystem fs(c.after_call);
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 255);
    EXPECT_EQ(transcript, kBanner + EDIT_ECHO + "[Output kept as 'notes.tmp.1']\n" +
                              "?OUT, Output error, file not replaced\n\a" +
                              "[The output's name was taken over]\n");
    EXPECT_EQ(file_mode(dir.file("notes.tmp.1")), 0600u);
    const std::map<std::string, std::string> expected = {{"notes.txt", OLD},
                                                         {"notes.bak", c.backup_made ? OLD : prior},
                                                         {"notes.tmp", "planted"},
                                                         {"moved.tmp", NEW},
                                                         {"notes.tmp.1", NEW}};
    EXPECT_EQ(read_tree(dir.path()), expected);
  }
}

// An input that cannot seek (here a pipe) is read to a read of no byte,
// and the system is not asked whether it is at its end: a failure of that
// query would be reported as an input error.
TEST(FileSafety, AnInputThatCannotSeekGetsNoEndOfFileQuery) {
  TempDir dir;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], OLD.data(), OLD.size()), static_cast<ssize_t>(OLD.size()));
  ::close(ends[1]);
  FaultFileSystem fs;
  fs.fail_call("position", 1, FaultFileSystem::Failing::from_then_on);
  std::string transcript;
  const std::string argument = "out.txt=/proc/self/fd/" + std::to_string(ends[0]);
  EXPECT_EQ(run_program({"orvi", argument}, "EX$$", dir.path(), &transcript, &fs), 0);
  ::close(ends[0]);
  EXPECT_EQ(transcript, kBanner + "*EX$$\n[Eof]\n");
  EXPECT_EQ(read_file(dir.file("out.txt")), OLD);
  EXPECT_FALSE(fs.failure_met()) << "the input's position was asked for";
}

// A lock call that tells the file system keeps no locks lets the edit go
// on; one that finds the file held refuses the start.
class LockingFileSystem : public FaultFileSystem {
 public:
  explicit LockingFileSystem(int error) : error_(error) {}
  int lock(int, orvi::LockKind) override {
    errno = error_;
    return -1;
  }

 private:
  int error_;
};

TEST(FileSafety, WithoutLocksTheEditGoesOnAndAHeldFileIsRefused) {
  struct Case {
    int error;
    int status;
    const char* reason;  // the line after "?FNC"
  };
  for (const Case& c : {Case{ENOLCK, 0, ""}, Case{ENOSYS, 0, ""}, Case{EOPNOTSUPP, 0, ""},
                        Case{EWOULDBLOCK, 1, "[In use by another edit]\n"},
                        Case{EIO, 1, "[Input/output error]\n"}}) {
    SCOPED_TRACE(c.error);
    for (const char* argument : {"notes.txt", "out.txt=notes.txt"}) {
      SCOPED_TRACE(argument);
      TempDir dir;
      write_file(dir.file("notes.txt"), OLD);
      write_file(dir.file("notes.tmp"), "a stale output\r\n");
      LockingFileSystem fs(c.error);
      std::string transcript;
      EXPECT_EQ(run_program({"orvi", argument}, EDIT, dir.path(), &transcript, &fs), c.status);
      const bool plain = std::string(argument) == "notes.txt";
      std::map<std::string, std::string> expected = {{"notes.txt", OLD},
                                                     {"notes.tmp", "a stale output\r\n"}};
      if (c.status == 0 && plain) {
        expected = {{"notes.txt", NEW}, {"notes.bak", OLD}, {"notes.tmp.1", "a stale output\r\n"}};
      } else if (c.status == 0) {
        expected["out.txt"] = NEW;
      }
      EXPECT_EQ(read_tree(dir.path()), expected);
      if (c.status == 1) {
        EXPECT_EQ(transcript, kBanner + "?FNC, File not created '" +
                                  std::string(plain ? "NOTES.TMP" : "OUT.TXT") + "'\n\a" +
                                  c.reason);
      }
    }
  }
}

// A file under another edit's exclusive lock (its output, about to replace
// it) is refused as an input, in both forms, and nothing is left behind.
TEST(FileSafety, AnInputAnotherEditIsReplacingIsRefused) {
  for (const char* argument : {"notes.txt", "out.txt=notes.txt"}) {
    SCOPED_TRACE(argument);
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    const int other = ::open(dir.file("notes.txt").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", argument}, EDIT, dir.path(), &transcript), 1);
    ::close(other);
    const bool plain = std::string(argument) == "notes.txt";
    EXPECT_EQ(transcript, kBanner + "?FNC, File not created '" +
                              std::string(plain ? "NOTES.TMP" : "OUT.TXT") +
                              "'\n\a[In use by another edit]\n");
    EXPECT_EQ(read_tree(dir.path()), (orvi_test::FileTree{{"notes.txt", OLD}}));
  }
}

// Locks as NFS gives them: an exclusive lock only through a descriptor open
// for writing, a shared one only through a descriptor open for reading
// (EBADF otherwise).
class AccessLockingFileSystem : public FaultFileSystem {
 public:
  int lock(int fd, orvi::LockKind kind) override {
    const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    const bool refused =
        kind == orvi::LockKind::exclusive ? access == O_RDONLY : access == O_WRONLY;
    if (refused) {
      errno = EBADF;
      return -1;
    }
    return FaultFileSystem::lock(fd, kind);
  }
};

TEST(FileSafety, WhereLocksFollowTheAccessModeAnOldBackupIsStillReplaced) {
  const std::string prior = "the version before\r\n";
  struct Case {
    const char* argument;
    bool backup_held;  // another edit reads the old backup
    int status;
  };
  for (const Case& c : {Case{"notes.txt", false, 0}, Case{"notes.txt", true, 255},
                        Case{"out.txt=notes.txt", false, 0}}) {
    SCOPED_TRACE(std::string(c.argument) + (c.backup_held ? ", backup held" : ""));
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    write_file(dir.file("notes.bak"), prior);
    const int reader = ::open(dir.file("notes.bak").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    if (c.backup_held) {
      ASSERT_EQ(::flock(reader, LOCK_SH | LOCK_NB), 0);
    }
    AccessLockingFileSystem fs;
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", c.argument}, EDIT, dir.path(), &transcript, &fs), c.status);
    ::close(reader);
    std::map<std::string, std::string> expected = {{"notes.txt", NEW}, {"notes.bak", OLD}};
    std::string finish;
    if (std::string(c.argument) != "notes.txt") {
      expected = {{"notes.txt", OLD}, {"notes.bak", prior}, {"out.txt", NEW}};
    } else if (c.backup_held) {
      expected = {{"notes.txt", OLD}, {"notes.bak", prior}, {"notes.tmp", NEW}};
      finish =
          "?OUT, Output error, file not replaced\n\a"
          "[No backup could be made: In use by another edit]\n";
    }
    EXPECT_EQ(read_tree(dir.path()), expected);
    EXPECT_EQ(transcript, kBanner + EDIT_ECHO + finish);
  }
}

TEST(FileSafety, WhereLinksAreRefusedTheBackupIsASyncedCopy) {
  TempDir dir;
  write_file(dir.file("notes.txt"), OLD);
  write_file(dir.file("notes.bak"), "the version before\r\n");
  ASSERT_EQ(::chmod(dir.file("notes.txt").c_str(), 0640), 0);
  FaultFileSystem fs;
  fs.refuse_links(true);
  std::string transcript;
  EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), &transcript, &fs), 0);
  EXPECT_EQ(transcript, kBanner + EDIT_ECHO);
  const std::map<std::string, std::string> expected = {{"notes.txt", NEW}, {"notes.bak", OLD}};
  EXPECT_EQ(read_tree(dir.path()), expected);
  EXPECT_EQ(file_mode(dir.file("notes.bak")), 0640u);
  EXPECT_EQ(file_mode(dir.file("notes.txt")), 0640u);

  // The copy reaches the disk, and is closed, before the output takes the
  // input's name.
  const std::vector<std::string>& calls = fs.calls();
  std::vector<std::string> tail;
  bool copying = false;
  for (const std::string& c : calls) {
    copying = copying || c == "create_new_at notes.bak";
    if (copying) tail.push_back(c);
  }
  ASSERT_FALSE(tail.empty());
  const auto at = [&](const std::string& call) {
    for (std::size_t i = 0; i < tail.size(); ++i) {
      if (tail[i] == call) return static_cast<long>(i);
    }
    return -1L;
  };
  EXPECT_GE(at("sync notes.bak"), 0);
  EXPECT_LT(at("sync notes.bak"), at("close notes.bak"));
  EXPECT_LT(at("close notes.bak"), at("rename_at notes.tmp notes.txt"));
  EXPECT_LT(at("rename_at notes.tmp notes.txt"), at("sync_directory_at "));
}

TEST(FileSafety, TheOutputReachesTheDiskBeforeItTakesTheInputsName) {
  TempDir dir;
  write_file(dir.file("notes.txt"), OLD);
  FaultFileSystem fs;
  EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir.path(), nullptr, &fs), 0);
  std::vector<std::string> finish;
  for (const std::string& c : fs.calls()) {
    if (c.find("notes.tmp") != std::string::npos || c.rfind("link_at ", 0) == 0 ||
        c.rfind("sync_directory_at", 0) == 0 || c == "status_at notes.txt" ||
        c == "fd_status_synced notes.txt") {
      finish.push_back(c);
    }
  }
  // The tail of the calls on the output and the names: the output gets
  // the input's owner, access control list (it has none, so none is left
  // from the directory's default) and mode; the input (its name and its
  // status) and the output's name are checked before the backup is made;
  // the input's status is read again after it; both are checked again
  // right before the rename; and the second descriptor that holds the
  // output's lock is closed last.
  const std::vector<std::string> expected_tail = {"set_owner notes.tmp",
                                                  "remove_attribute notes.tmp",
                                                  "set_mode notes.tmp",
                                                  "sync notes.tmp",
                                                  "close notes.tmp",
                                                  "status_at notes.txt",
                                                  "fd_status_synced notes.txt",
                                                  "status_at notes.tmp",
                                                  "link_at notes.txt notes.bak",
                                                  "fd_status_synced notes.txt",
                                                  "status_at notes.tmp",
                                                  "status_at notes.txt",
                                                  "fd_status_synced notes.txt",
                                                  "rename_at notes.tmp notes.txt",
                                                  "sync_directory_at ",
                                                  "close notes.tmp (second)"};
  ASSERT_GE(finish.size(), expected_tail.size());
  EXPECT_EQ(std::vector<std::string>(finish.end() - static_cast<long>(expected_tail.size()),
                                     finish.end()),
            expected_tail);
}

TEST(FileSafety, AnOutputThatIsTheInputItselfIsRefusedBeforeAnythingChanges) {
  struct Case {
    const char* argument;
    const char* shown_output;
    const char* setup;  // "hard" or "soft" makes other.txt a link to a.txt
  };
  const Case cases[] = {
      {"a.txt=a.txt", "A.TXT", ""},
      {"./a.txt=a.txt", "./A.TXT", ""},
      {"A.TXT=a.txt", "A.TXT", "hard-upper"},
      {"other.txt=a.txt", "OTHER.TXT", "hard"},
      {"other.txt=a.txt", "OTHER.TXT", "soft"},
      {"x.tmp", "X.TMP", ""},
      {"X.TMP", "X.TMP", ""},
      {"a.txt", "A.TMP", "hard-tmp"},
      {"a.txt", "A.TMP", "soft-tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + " " + c.setup);
    TempDir dir;
    write_file(dir.file("a.txt"), OLD);
    write_file(dir.file("x.tmp"), "x\r\n");
    const std::string setup = c.setup;
    const std::string a = dir.file("a.txt");
    int made = 0;
    if (setup == "hard") made = ::link(a.c_str(), dir.file("other.txt").c_str());
    if (setup == "hard-upper") made = ::link(a.c_str(), dir.file("A.TXT").c_str());
    if (setup == "soft") made = ::symlink("a.txt", dir.file("other.txt").c_str());
    if (setup == "hard-tmp") made = ::link(a.c_str(), dir.file("a.tmp").c_str());
    if (setup == "soft-tmp") made = ::symlink("a.txt", dir.file("a.tmp").c_str());
    ASSERT_EQ(made, 0);
    const auto before = read_tree(dir.path());
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", c.argument}, EDIT, dir.path(), &transcript), 1);
    EXPECT_EQ(transcript, kBanner + "?FNC, File not created '" + std::string(c.shown_output) +
                              "'\n\a[The output is the input]\n");
    EXPECT_EQ(read_tree(dir.path()), before);
  }
}

// One failing call at a known place, and exactly what the user sees.
TEST(FileSafety, AFailedCallAtTheFinishKeepsTheFileAndSaysSo) {
  struct Case {
    const char* argument;
    const char* call;
    int error;  // what the failed call reports; 0 for its usual error
    const char* reason;
  };
  const std::string out = "?OUT, Output error, file not replaced\n\a";
  const std::string inp = "?INP, Input error, file not replaced\n\a";
  const std::string echo = "*EX$$\n[Eof]\n";
  const Case cases[] = {
      {"notes.txt", "write", 0, "No space left on device"},
      {"notes.txt", "write", EFBIG, "File too large"},
      {"notes.txt", "sync", 0, "Input/output error"},
      {"notes.txt", "close", EDQUOT, "Disk quota exceeded"},
      {"out.txt=notes.txt", "write", 0, "No space left on device"},
      {"out.txt=notes.txt", "sync", 0, "Input/output error"},
      {"out.txt=notes.txt", "close", 0, "Input/output error"},
      {"notes.txt", "read", 0, "Input/output error"},
      {"out.txt=notes.txt", "read", EISDIR, "Is a directory"},
      {"notes.txt", "rename_at", EPERM, "Operation not permitted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + " " + c.call);
    TempDir dir;
    write_file(dir.file("notes.txt"), OLD);
    ASSERT_EQ(::chmod(dir.file("notes.txt").c_str(), 0666), 0);
    write_file(dir.file("notes.bak"), "the version before\r\n");
    FaultFileSystem fs;
    fs.fail_call(c.call, 1, FaultFileSystem::Failing::once, c.error);
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", c.argument}, "EX$$", dir.path(), &transcript, &fs), 255);
    const std::string call = c.call;
    const std::string reason = "[" + std::string(c.reason) + "]\n";
    if (call == "read") {
      EXPECT_EQ(transcript, kBanner + "?INP, Input error\n\a*EX$$\n" + inp + reason);
    } else {
      EXPECT_EQ(transcript, kBanner + echo + out + reason);
    }
    EXPECT_EQ(read_file(dir.file("notes.txt")), OLD);
    const bool plain = std::string(c.argument) == "notes.txt";
    // The output stays for salvage, its owner's only; the old backup is
    // untouched unless only the final rename failed, after the backup was
    // made.
    EXPECT_TRUE(file_exists(dir.file(plain ? "notes.tmp" : "out.txt")));
    if (plain) {
      EXPECT_EQ(file_mode(dir.file("notes.tmp")), 0600u);
    }
    EXPECT_EQ(read_file(dir.file("notes.bak")),
              call == "rename_at" ? OLD : "the version before\r\n");
    if (call == "rename_at") {
      EXPECT_EQ(read_file(dir.file("notes.tmp")), OLD);
    }
  }
}

TEST(FileSafety, AReadErrorInTheMiddleNeverLetsAShortOutputReplaceTheFile) {
  // A file of several input blocks; the second read fails.
  std::string text;
  while (text.size() < 600000) text += "a line of the long file\r\n";
  TempDir dir;
  write_file(dir.file("long.txt"), text);
  FaultFileSystem fs;
  fs.fail_call("read", 2);
  std::string transcript;
  EXPECT_EQ(run_program({"orvi", "long.txt"}, "EX$$", dir.path(), &transcript, &fs), 255);
  EXPECT_EQ(transcript.find("?INP, Input error\n\a"), transcript.rfind("?INP, Input error\n\a"))
      << "reported once";
  EXPECT_NE(transcript.find("?INP, Input error\n\a"), std::string::npos);
  const std::string tail = "[Eof]\n?INP, Input error, file not replaced\n\a[Input/output error]\n";
  EXPECT_TRUE(transcript.size() > tail.size() &&
              transcript.compare(transcript.size() - tail.size(), tail.size(), tail) == 0)
      << transcript;
  EXPECT_EQ(read_file(dir.file("long.txt")), text);
  const std::string salvage = read_file(dir.file("long.tmp"));
  EXPECT_LT(salvage.size(), text.size());
  EXPECT_EQ(text.compare(0, salvage.size(), salvage), 0) << "the salvage is what was read";
  EXPECT_FALSE(file_exists(dir.file("long.bak")));
}

}  // namespace
