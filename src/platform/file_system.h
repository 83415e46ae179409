#pragma once

#include <sys/types.h>

#include <cerrno>
#include <string>
#include <vector>

namespace orvi {

/// A moment as a file system keeps it, to the nanosecond.
struct FileTime {
  long long seconds = 0;
  long nanoseconds = 0;

  bool operator==(const FileTime& other) const {
    return seconds == other.seconds && nanoseconds == other.nanoseconds;
  }
};

/// What stat tells about a file.
struct FileStatus {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  long long size = 0;
  FileTime modified;  ///< the last change of the contents
  FileTime changed;   ///< the last change of the contents or the status

  bool is_directory() const;
  bool is_regular() const;
  bool same_file(const FileStatus& other) const {
    return device == other.device && inode == other.inode;
  }
  /// True when this is the file `earlier` was, with the same size,
  /// modification time and change time: nothing wrote to it or changed
  /// its status in between.
  bool unchanged_since(const FileStatus& earlier) const {
    return same_file(earlier) && size == earlier.size && modified == earlier.modified &&
           changed == earlier.changed;
  }
};

/// How a name is looked up: through a symbolic link, or as the link itself.
enum class Links { follow, no_follow };

/// The two kinds of advisory lock on a whole file.
enum class LockKind { shared, exclusive };

/// Every operation the editor does on files goes through this interface, so
/// that tests can watch the calls and make any one of them fail. Each call
/// returns what its POSIX counterpart returns and leaves errno set on
/// failure; interrupted calls are retried inside. Descriptors are opened
/// close-on-exec. The *_at calls name a file by its entry `name` in a
/// directory opened with open_directory.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Opens an existing file for reading; waits as open(2) does (a FIFO
  /// until it has a writer).
  virtual int open_read(const std::string& path) = 0;
  virtual long read(int fd, void* data, unsigned long size) = 0;
  /// Reads from the given offset, leaving the descriptor's position alone.
  virtual long read_at(int fd, void* data, unsigned long size, long offset) = 0;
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
  /// fd_status with the size and the times asked from where the file is
  /// kept (NFS asks its server) where the system offers that; else as
  /// fd_status.
  virtual int fd_status_synced(int fd, FileStatus* status) { return fd_status(fd, status); }
  virtual int set_mode(int fd, mode_t mode) = 0;
  virtual int set_owner(int fd, uid_t owner, gid_t group) = 0;
  /// A second descriptor of the same open file (dup); locks stay until
  /// both are closed.
  virtual int duplicate(int fd) = 0;
  /// Takes an advisory lock on the whole file (flock) without waiting:
  /// EWOULDBLOCK when another open file holds a lock in the way.
  virtual int lock(int fd, LockKind kind) = 0;
  /// Makes writes and reads on fd wait again (clears O_NONBLOCK).
  virtual int set_blocking(int fd) = 0;
  /// Makes writes and reads on fd fail with EAGAIN where they would wait
  /// (sets O_NONBLOCK).
  virtual int set_nonblocking(int fd) = 0;

  /// The names of the extended attributes of fd's file (flistxattr), those
  /// of the access control list included; ENOTSUP where the file system
  /// keeps none. The default is such a file system.
  virtual int list_attributes(int /*fd*/, std::vector<std::string>* names) {
    names->clear();
    errno = ENOTSUP;
    return -1;
  }
  /// The value of one extended attribute (fgetxattr); ENODATA when the
  /// file has none of that name.
  virtual int get_attribute(int /*fd*/, const std::string& /*name*/, std::string* /*value*/) {
    errno = ENOTSUP;
    return -1;
  }
  /// Gives the file the attribute, made or replaced (fsetxattr).
  virtual int set_attribute(int /*fd*/, const std::string& /*name*/, const std::string& /*value*/) {
    errno = ENOTSUP;
    return -1;
  }
  /// Removes an attribute (fremovexattr); ENODATA when there is none.
  virtual int remove_attribute(int /*fd*/, const std::string& /*name*/) {
    errno = ENOTSUP;
    return -1;
  }

  /// stat: follows symbolic links.
  virtual int status(const std::string& path, FileStatus* status) = 0;
  /// The names in a directory ("" is the current one), without . and ..
  virtual int list_directory(const std::string& dir, std::vector<std::string>* names) = 0;

  /// Opens a directory ("" is the current one) only as a place to name
  /// files in (O_PATH | O_DIRECTORY): later renames of the path or of its
  /// parents do not move what the *_at calls act on.
  virtual int open_directory(const std::string& path) = 0;
  /// Opens an entry for reading without waiting (O_NONBLOCK), so that a
  /// FIFO or a device never holds the open up; with Links::no_follow a
  /// symbolic link is refused (ELOOP).
  virtual int open_read_at(int dir, const std::string& name, Links links) = 0;
  /// Opens an existing entry for reading and writing without waiting,
  /// never through a symbolic link (ELOOP), and without changing it. Where
  /// locks are kept by the server (NFS), only such a descriptor can take an
  /// exclusive lock.
  virtual int open_read_write_at(int dir, const std::string& name) = 0;
  /// Creates a new entry for reading and writing, failing if the name
  /// exists (also as a symbolic link).
  virtual int create_new_at(int dir, const std::string& name, mode_t mode) = 0;
  /// Creates a new entry as create_new_at does, but holding an exclusive
  /// lock (flock) from before the name appears: made under a private name
  /// in the same directory, locked, then renamed to `name` only if that is
  /// free (EEXIST otherwise). Where the file system has no locks, it is
  /// made unlocked. Any other failure (EOPNOTSUPP where the system cannot,
  /// also the default) leaves nothing made.
  virtual int create_new_locked_at(int /*dir*/, const std::string& /*name*/, mode_t /*mode*/) {
    errno = EOPNOTSUPP;
    return -1;
  }
  /// Opens an entry for writing without waiting (O_NONBLOCK: a FIFO with no
  /// reader gives ENXIO), following links; `create` creates a missing
  /// file. Never truncates.
  virtual int open_write_at(int dir, const std::string& name, bool create) = 0;
  virtual int status_at(int dir, const std::string& name, FileStatus* status, Links links) = 0;
  /// Deletes an entry that is not a directory.
  virtual int remove_at(int dir, const std::string& name) = 0;
  /// Renames an entry, replacing what `to` names.
  virtual int rename_at(int dir, const std::string& from, const std::string& to) = 0;
  /// Renames an entry only when `to` does not exist (EEXIST otherwise).
  virtual int rename_new_at(int dir, const std::string& from, const std::string& to) = 0;
  /// Gives the file that `from` names (a symbolic link followed) the
  /// second name `to`.
  virtual int link_at(int dir, const std::string& from, const std::string& to) = 0;
  virtual int list_directory_at(int dir, std::vector<std::string>* names) = 0;
  /// Syncs the directory itself, through a descriptor opened from `dir`.
  virtual int sync_directory_at(int dir) = 0;
};

/// The real file system.
FileSystem& posix_file_system();

/// Writes the whole range, retrying short writes. Returns false on failure.
bool write_all(FileSystem& fs, int fd, const void* data, unsigned long size);

/// True when a lock failed with `error` only because the file system keeps
/// no locks at all (ENOLCK, ENOSYS, EOPNOTSUPP).
inline bool keeps_no_locks(int error) {
  return error == ENOLCK || error == ENOSYS || error == EOPNOTSUPP;
}

/// Takes the lock as fs.lock does, and while another open file holds one
/// in the way (EWOULDBLOCK), tries again every few milliseconds for up to
/// `milliseconds`. Returns what the last try returned.
int lock_within(FileSystem& fs, int fd, LockKind kind, int milliseconds);

}  // namespace orvi
