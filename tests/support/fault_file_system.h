#pragma once

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace orvi_test {

/// A file system that passes every call to a real one, counts the calls,
/// and can make them fail: the Nth call only, or every call from the Nth
/// on. A failed write reports ENOSPC, any other failed call EIO. A failed
/// close still releases the descriptor, as the system's close does.
/// Links can also be refused for good (EPERM), as file systems without hard
/// links refuse them.
class FaultFileSystem : public orvi::FileSystem {
 public:
  enum class Failing { once, from_then_on };

  explicit FaultFileSystem(orvi::FileSystem& real = orvi::posix_file_system()) : real_(real) {}

  /// Makes call number n (counted from 1) fail; 0 makes none fail.
  void fail_at(long n, Failing failing = Failing::once) {
    fail_at_ = n;
    failing_ = failing;
  }
  /// Makes the given occurrence (counted from 1) of the calls of one kind
  /// ("read", "write", "close", ...) fail.
  void fail_call(const std::string& name, long occurrence, Failing failing = Failing::once) {
    fail_name_ = name;
    fail_occurrence_ = occurrence;
    failing_ = failing;
  }
  void refuse_links(bool refuse) { refuse_links_ = refuse; }

  /// The calls made so far, one line each: the call's name and the path it
  /// names (for a descriptor, the path it was opened by), as "write notes.tmp".
  const std::vector<std::string>& calls() const { return calls_; }
  long call_count() const { return static_cast<long>(calls_.size()); }
  /// True once a call was made to fail.
  bool failure_met() const { return failures_ > 0; }

  int open_read(const std::string& path) override;
  int create_new(const std::string& path, mode_t mode) override;
  int open_write(const std::string& path) override;
  long read(int fd, void* data, unsigned long size) override;
  long write(int fd, const void* data, unsigned long size) override;
  int sync(int fd) override;
  int close(int fd) override;
  int truncate(int fd) override;
  long position(int fd) override;
  int fd_status(int fd, orvi::FileStatus* status) override;
  int set_mode(int fd, mode_t mode) override;
  int set_owner(int fd, uid_t owner, gid_t group) override;
  int status(const std::string& path, orvi::FileStatus* status) override;
  int link_status(const std::string& path, orvi::FileStatus* status) override;
  int remove(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int link(const std::string& from, const std::string& to) override;
  int list_directory(const std::string& dir, std::vector<std::string>* names) override;
  int sync_directory(const std::string& dir) override;

 private:
  /// Records the call; true when it is to fail (errno is then set).
  bool fails(const std::string& call, int error = EIO);
  std::string on(const char* name, int fd) const;
  int opened(int fd, const std::string& path);

  orvi::FileSystem& real_;
  long fail_at_ = 0;
  std::string fail_name_;
  long fail_occurrence_ = 0;
  long named_calls_ = 0;
  Failing failing_ = Failing::once;
  bool refuse_links_ = false;
  long failures_ = 0;
  std::vector<std::string> calls_;
  std::map<int, std::string> paths_;
};

}  // namespace orvi_test
