#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace orvi_test {

/// A file system that passes every call to a real one, counts the calls,
/// and can make them fail: the Nth call only, or every call from the Nth
/// on. A failed write reports ENOSPC, any other failed call EIO, unless the
/// failure names its own error. A failed close still releases the
/// descriptor, as the system's close does.
/// Links can also be refused for good (EPERM), as file systems without hard
/// links refuse them. Reads can be made short, as reads of pipes and
/// terminals are: a read that succeeds may pass on less than was asked.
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
  /// ("read", "write", "close", ...) fail; from_then_on makes every later
  /// call of that kind fail too, and leaves the other kinds alone.
  /// A call is named with the path it names, as calls() shows it
  /// ("lock notes.txt"), or by its kind alone. `error`, when not 0, is the
  /// error the failed calls report.
  void fail_call(const std::string& name, long occurrence, Failing failing = Failing::once,
                 int error = 0) {
    fail_name_ = name;
    fail_occurrence_ = occurrence;
    failing_ = failing;
    error_ = error;
  }
  /// When the call is made for the `occurrence`th time (named as for
  /// fail_call), runs `action` once: right before the call, or, with
  /// `after`, right before the call that follows it. So a test plays
  /// another program that acts at that moment.
  void act_at(const std::string& name, long occurrence, std::function<void()> action,
              bool after = false) {
    actions_.push_back({name, occurrence, std::move(action), after});
  }
  void refuse_links(bool refuse) { refuse_links_ = refuse; }
  /// Each read asks the real file system for at most `most` bytes (0: for
  /// as many as asked).
  void limit_reads(unsigned long most) { read_limit_ = most; }
  /// Reads ask for a random part of what was asked (at least one byte),
  /// drawn from a generator seeded with `seed`, so that the ends of what
  /// reads return fall anywhere.
  void shorten_reads(std::uint32_t seed) {
    random_.seed(seed);
    random_reads_ = true;
  }

  /// The calls made so far, one line each: the call's name and the path it
  /// names (for a descriptor, the path it was opened by; for an entry of an
  /// open directory, the directory's path and the entry; for a duplicate,
  /// the path and " (second)"), as "write notes.tmp" or
  /// "rename_at notes.tmp notes.txt".
  const std::vector<std::string>& calls() const { return calls_; }
  long call_count() const { return static_cast<long>(calls_.size()); }
  /// True once a call was made to fail.
  bool failure_met() const { return failures_ > 0; }

  int open_read(const std::string& path) override;
  long read(int fd, void* data, unsigned long size) override;
  long read_at(int fd, void* data, unsigned long size, long offset) override;
  long write(int fd, const void* data, unsigned long size) override;
  int sync(int fd) override;
  int close(int fd) override;
  int truncate(int fd) override;
  long position(int fd) override;
  int fd_status(int fd, orvi::FileStatus* status) override;
  int fd_status_synced(int fd, orvi::FileStatus* status) override;
  int set_mode(int fd, mode_t mode) override;
  int set_owner(int fd, uid_t owner, gid_t group) override;
  int duplicate(int fd) override;
  int lock(int fd, orvi::LockKind kind) override;
  int set_blocking(int fd) override;
  int set_nonblocking(int fd) override;
  int list_attributes(int fd, std::vector<std::string>* names) override;
  int get_attribute(int fd, const std::string& name, std::string* value) override;
  int set_attribute(int fd, const std::string& name, const std::string& value) override;
  int remove_attribute(int fd, const std::string& name) override;
  int status(const std::string& path, orvi::FileStatus* status) override;
  int list_directory(const std::string& dir, std::vector<std::string>* names) override;
  int open_directory(const std::string& path) override;
  int open_read_at(int dir, const std::string& name, orvi::Links links) override;
  int open_read_write_at(int dir, const std::string& name) override;
  int create_new_at(int dir, const std::string& name, mode_t mode) override;
  int open_write_at(int dir, const std::string& name, bool create) override;
  int status_at(int dir, const std::string& name, orvi::FileStatus* status,
                orvi::Links links) override;
  int remove_at(int dir, const std::string& name) override;
  int rename_at(int dir, const std::string& from, const std::string& to) override;
  int rename_new_at(int dir, const std::string& from, const std::string& to) override;
  int link_at(int dir, const std::string& from, const std::string& to) override;
  int list_directory_at(int dir, std::vector<std::string>* names) override;
  int sync_directory_at(int dir) override;

 private:
  /// Records the call; true when it is to fail (errno is then set).
  bool fails(const std::string& call, int error = EIO);
  std::string on(const char* name, int fd) const;
  unsigned long read_size(unsigned long asked);
  /// The path of an entry of an open directory.
  std::string in(int dir, const std::string& name) const;
  int opened(int fd, const std::string& path);

  orvi::FileSystem& real_;
  long fail_at_ = 0;
  std::string fail_name_;
  long fail_occurrence_ = 0;
  int error_ = 0;
  long named_calls_ = 0;
  Failing failing_ = Failing::once;
  bool refuse_links_ = false;
  unsigned long read_limit_ = 0;
  bool random_reads_ = false;
  std::mt19937 random_;
  long failures_ = 0;
  std::vector<std::string> calls_;
  std::map<int, std::string> paths_;
  struct Action {
    std::string name;
    long occurrence;
    std::function<void()> run;
    bool after;
    long seen = 0;
  };
  std::vector<Action> actions_;
  std::function<void()> pending_;
};

}  // namespace orvi_test
