// The real file system: how names are looked up through symbolic links,
// how a file is made that appears only locked, and how write_all handles
// writes that take less than they were given.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "support/case_name.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace {

using orvi::FileStatus;
using orvi::Links;
using orvi_test::TempDir;

// A directory with a file "target.txt" and a symbolic link "link.txt" to
// it, open as the *_at calls want it.
struct LinkedDir {
  LinkedDir() {
    orvi_test::write_file(dir.file("target.txt"), "the target\n");
    EXPECT_EQ(::symlink("target.txt", dir.file("link.txt").c_str()), 0);
    fd = fs.open_directory(dir.path());
    EXPECT_GE(fd, 0);
  }
  ~LinkedDir() { fs.close(fd); }
  FileStatus status(const std::string& name, Links links) {
    FileStatus st;
    EXPECT_EQ(fs.status_at(fd, name, &st, links), 0) << name;
    return st;
  }

  TempDir dir;
  orvi::FileSystem& fs = orvi::posix_file_system();
  int fd = -1;
};

// A file made locked is there under its name already held, so that no
// other open file can lock it, and no other name is left in the directory.
// A name that is taken, even by a dangling link, is refused (EEXIST) and
// left as it was.
TEST(CreateNewLockedAt, TheNameAppearsOnlyHeldAndNothingIsReplaced) {
  LinkedDir d;
  ASSERT_EQ(::symlink("missing.txt", d.dir.file("dangling.txt").c_str()), 0);
  const int fd = d.fs.create_new_locked_at(d.fd, "new.txt", 0600);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  FileStatus made;
  ASSERT_EQ(d.fs.fd_status(fd, &made), 0);
  EXPECT_TRUE(made.same_file(d.status("new.txt", Links::no_follow)));
  EXPECT_EQ(made.mode & 07777, 0600u);
  const int other = d.fs.open_read_at(d.fd, "new.txt", Links::no_follow);
  ASSERT_GE(other, 0);
  errno = 0;
  EXPECT_NE(d.fs.lock(other, orvi::LockKind::shared), 0);
  EXPECT_EQ(errno, EWOULDBLOCK);
  d.fs.close(other);

  for (const char* taken : {"target.txt", "link.txt", "dangling.txt", "new.txt"}) {
    errno = 0;
    EXPECT_EQ(d.fs.create_new_locked_at(d.fd, taken, 0600), -1) << taken;
    EXPECT_EQ(errno, EEXIST) << taken;
  }
  d.fs.close(fd);
  std::vector<std::string> names;
  ASSERT_EQ(d.fs.list_directory_at(d.fd, &names), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dangling.txt", "link.txt", "new.txt", "target.txt"}));
  EXPECT_EQ(orvi_test::read_file(d.dir.file("target.txt")), "the target\n");
}

struct OpenCase {
  const char* name;
  const char* entry;
  Links links;
  int error;  ///< 0: opens and reads the target's bytes
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenReadAt : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenReadAt, FollowsALinkOnlyWhenAskedTo) {
  const OpenCase& c = GetParam();
  LinkedDir d;
  errno = 0;
  const int fd = d.fs.open_read_at(d.fd, c.entry, c.links);
  if (c.error != 0) {
    EXPECT_LT(fd, 0);
    EXPECT_EQ(errno, c.error);
    return;
  }
  ASSERT_GE(fd, 0) << std::strerror(errno);
  char buf[64];
  const long n = d.fs.read(fd, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)), "the target\n");
  d.fs.close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, OpenReadAt,
    testing::Values(OpenCase{"FileFollowing", "target.txt", Links::follow, 0},
                    OpenCase{"FileNotFollowing", "target.txt", Links::no_follow, 0},
                    OpenCase{"LinkFollowing", "link.txt", Links::follow, 0},
                    OpenCase{"LinkNotFollowing", "link.txt", Links::no_follow, ELOOP},
                    OpenCase{"Missing", "none.txt", Links::follow, ENOENT}),
    orvi_test::CaseName());

// The second name of a symbolic link's target, as a backup of an input
// that is a link is made: the new name is the target file, not a link.
TEST(LinkAt, TheSecondNameOfALinkIsItsTarget) {
  LinkedDir d;
  ASSERT_EQ(d.fs.link_at(d.fd, "link.txt", "backup.txt"), 0) << std::strerror(errno);
  const FileStatus backup = d.status("backup.txt", Links::no_follow);
  EXPECT_TRUE(backup.is_regular());
  EXPECT_TRUE(backup.same_file(d.status("target.txt", Links::no_follow)));
  EXPECT_FALSE(d.status("link.txt", Links::no_follow).is_regular());
  EXPECT_EQ(orvi_test::read_file(d.dir.file("backup.txt")), "the target\n");
}

TEST(LinkAt, ANameThatExistsIsNotReplaced) {
  LinkedDir d;
  orvi_test::write_file(d.dir.file("backup.txt"), "old\n");
  EXPECT_NE(d.fs.link_at(d.fd, "target.txt", "backup.txt"), 0);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(orvi_test::read_file(d.dir.file("backup.txt")), "old\n");
}

// The output's held copy: never one of the standard descriptors, and never
// left open in a program the editor's process starts.
TEST(Duplicate, TheCopyIsAboveTheStandardDescriptorsAndClosedOnExec) {
  TempDir dir;
  orvi_test::write_file(dir.file("file.txt"), "text\n");
  orvi::FileSystem& fs = orvi::posix_file_system();
  const int fd = fs.open_read(dir.file("file.txt"));
  ASSERT_GE(fd, 0);
  const int copy = fs.duplicate(fd);
  ASSERT_GE(copy, 3);
  EXPECT_NE(::fcntl(copy, F_GETFD) & FD_CLOEXEC, 0);
  FileStatus a;
  FileStatus b;
  ASSERT_EQ(fs.fd_status(fd, &a), 0);
  ASSERT_EQ(fs.fd_status(copy, &b), 0);
  EXPECT_TRUE(a.same_file(b));
  fs.close(copy);
  fs.close(fd);
}

// A file system whose writes take at most as many bytes as `takes` says,
// one entry for each write in turn (0: the write takes nothing and returns
// 0); the writes after those take all they are given.
class MeteredWrites : public orvi_test::FaultFileSystem {
 public:
  explicit MeteredWrites(std::vector<unsigned long> takes) : takes_(std::move(takes)) {}
  long write(int fd, const void* data, unsigned long size) override {
    const std::size_t n = writes++;
    if (n < takes_.size()) {
      if (takes_[n] == 0) return 0;
      if (size > takes_[n]) size = takes_[n];
    }
    return FaultFileSystem::write(fd, data, size);
  }
  std::size_t writes = 0;

 private:
  std::vector<unsigned long> takes_;
};

struct WriteCase {
  const char* name;
  std::vector<unsigned long> takes;
  long fail_write;  ///< this write fails with ENOSPC (0: none)
  bool written;
  int error;  ///< errno after a failure
  std::size_t writes;
  std::string file;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteAll : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteAll, WritesEverythingOrSaysWhyNot) {
  const WriteCase& c = GetParam();
  TempDir dir;
  MeteredWrites fs(c.takes);
  if (c.fail_write != 0) fs.fail_call("write", c.fail_write);
  const int fd = fs.open_directory(dir.path());
  ASSERT_GE(fd, 0);
  const int out = fs.create_new_at(fd, "out.txt", 0644);
  ASSERT_GE(out, 0);
  const std::string data = "0123456789";
  errno = 0;
  const bool written = orvi::write_all(fs, out, data.data(), data.size());
  const int error = errno;
  EXPECT_EQ(written, c.written);
  if (!c.written) {
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(fs.writes, c.writes);
  fs.close(out);
  fs.close(fd);
  EXPECT_EQ(orvi_test::read_file(dir.file("out.txt")), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, WriteAll,
    testing::Values(WriteCase{"Whole", {}, 0, true, 0, 1, "0123456789"},
                    WriteCase{"ShortWritesAreRetried", {4, 4}, 0, true, 0, 3, "0123456789"},
                    // A write that takes nothing would be retried for ever:
                    // it ends the writing as an I/O error.
                    WriteCase{"NothingWrittenIsAnError", {0}, 0, false, EIO, 1, ""},
                    WriteCase{"NothingWrittenAfterAShortWrite", {4, 0}, 0, false, EIO, 2, "0123"},
                    WriteCase{"AFailedWriteKeepsItsError", {4}, 2, false, ENOSPC, 2, "0123"}),
    orvi_test::CaseName());

}  // namespace
