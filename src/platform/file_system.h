#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace orvi {

/// What stat tells about a file.
struct FileStatus {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;

  bool is_directory() const;
  bool is_regular() const;
  bool same_file(const FileStatus& other) const {
    return device == other.device && inode == other.inode;
  }
};

/// Every operation the editor does on files goes through this interface, so
/// that tests can watch the calls and make any one of them fail. Each call
/// returns what its POSIX counterpart returns and leaves errno set on
/// failure; interrupted calls are retried inside.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Opens an existing file for reading.
  virtual int open_read(const std::string& path) = 0;
  /// Creates a new file, failing if the name exists (also as a symbolic
  /// link).
  virtual int create_new(const std::string& path, mode_t mode) = 0;
  /// Opens a file for writing, creating it if needed; does not truncate.
  virtual int open_write(const std::string& path) = 0;
  virtual long read(int fd, void* data, unsigned long size) = 0;
  virtual long write(int fd, const void* data, unsigned long size) = 0;
  virtual int sync(int fd) = 0;
  /// Asks the system to start writing bytes [offset, offset + size) of fd
  /// to the disk without waiting, so that a later sync has less to do. Only
  /// a hint: what it returns changes nothing.
  virtual int start_writeback(int /*fd*/, long /*offset*/, long /*size*/) { return 0; }
  virtual int close(int fd) = 0;
  virtual int truncate(int fd) = 0;
  /// The current position of fd, as lseek(fd, 0, SEEK_CUR).
  virtual long position(int fd) = 0;
  virtual int fd_status(int fd, FileStatus* status) = 0;
  virtual int set_mode(int fd, mode_t mode) = 0;
  virtual int set_owner(int fd, uid_t owner, gid_t group) = 0;

  /// stat: follows symbolic links.
  virtual int status(const std::string& path, FileStatus* status) = 0;
  /// lstat: tells about the name itself, also when it is a symbolic link.
  /// A file system that cannot tell links apart may leave it as status().
  virtual int link_status(const std::string& path, FileStatus* st) { return status(path, st); }
  virtual int remove(const std::string& path) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int link(const std::string& from, const std::string& to) = 0;
  /// The names in a directory ("" is the current one), without . and ..
  virtual int list_directory(const std::string& dir, std::vector<std::string>* names) = 0;
  virtual int sync_directory(const std::string& dir) = 0;
};

/// The real file system.
FileSystem& posix_file_system();

/// Writes the whole range, retrying short writes. Returns false on failure.
bool write_all(FileSystem& fs, int fd, const void* data, unsigned long size);

}  // namespace orvi
