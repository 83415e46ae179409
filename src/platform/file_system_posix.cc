/*
 * Carries out the editor's file operations as direct system calls, with errno left for the caller
 * on failure. Calls that a signal may interrupt go through retry, both forms of stat result become
 * one FileStatus through fill, and attribute data of unknown size is read by read_sized. The one
 * shared object keeps no state, so descriptors belong to whoever asked for them. The two functions
 * at the end work on any FileSystem and repeat a single call: write_all until the range is
 * written, lock_within until the lock is had or time runs out.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"

namespace orvi {

bool FileStatus::is_directory() const { return S_ISDIR(mode); }
bool FileStatus::is_regular() const { return S_ISREG(mode); }

namespace {

void fill(const struct stat& st, FileStatus* out) {
  out->device = st.st_dev;
  out->inode = st.st_ino;
  out->mode = st.st_mode;
  out->owner = st.st_uid;
  out->group = st.st_gid;
  out->size = static_cast<long long>(st.st_size);
  out->modified = {static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
  out->changed = {static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec};
}

#if defined(STATX_BASIC_STATS) && defined(AT_STATX_FORCE_SYNC)
void fill(const struct statx& st, FileStatus* out) {
  // statx gives the device in two halves; makedev joins them into the form of st_dev, so that
  // same_file can compare this status with one from fstat.
  out->device = makedev(st.stx_dev_major, st.stx_dev_minor);
  out->inode = static_cast<ino_t>(st.stx_ino);
  out->mode = st.stx_mode;
  out->owner = st.stx_uid;
  out->group = st.stx_gid;
  out->size = static_cast<long long>(st.stx_size);
  out->modified = {static_cast<long long>(st.stx_mtime.tv_sec),
                   static_cast<long>(st.stx_mtime.tv_nsec)};
  out->changed = {static_cast<long long>(st.stx_ctime.tv_sec),
                  static_cast<long>(st.stx_ctime.tv_nsec)};
}
#endif

// Reads a list or a value whose size is not known before: asks for the
// size, then for the bytes, again while they grow in between (ERANGE).
template <typename Call>
int read_sized(Call call, std::string* out) {
  for (;;) {
    // With size 0 the call copies nothing and only returns the length needed.
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return -1;
    out->assign(static_cast<std::size_t>(size), '\0');
    const ssize_t n = call(size > 0 ? &(*out)[0] : nullptr, static_cast<std::size_t>(size));
    if (n >= 0) {
      // The data may have shrunk since its size was asked: 20 bytes announced and 12 read leave a
      // string of 12.
      out->resize(static_cast<std::size_t>(n));
      return 0;
    }
    if (errno != ERANGE) return -1;
  }
}

// Makes the call again as long as a signal interrupts it. The result type follows the call, so int
// and long results both pass through unchanged.
template <typename Call>
auto retry(Call call) -> decltype(call()) {
  decltype(call()) r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

// The flag as fstatat takes it; the open calls have O_NOFOLLOW for the same purpose.
int flags_of(Links links) { return links == Links::follow ? 0 : AT_SYMLINK_NOFOLLOW; }

// Turns the result r of a stat call into a FileStatus; on failure *status is left as it was. st
// comes by reference, so it is read only after the call in the same argument list has filled it.
int status_into(int r, const struct stat& st, FileStatus* status) {
  if (r != 0) return -1;
  fill(st, status);
  return 0;
}

// Opens the directory itself, for reading it or syncing it.
int open_listable(int dir) {
  // A descriptor from open_directory is O_PATH, which can be neither read nor synced, so "." is
  // opened afresh relative to it.
  return retry([&] { return ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
}

// Takes over d and closes it. A null d is a failed open, passed on with its errno and with *names
// untouched.
int list_into(DIR* d, std::vector<std::string>* names) {
  if (d == nullptr) return -1;
  names->clear();
  while (struct dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names->emplace_back(e->d_name);
  }
  ::closedir(d);
  return 0;
}

class PosixFileSystem : public FileSystem {
 public:
  int open_read(const std::string& path) override {
    // O_NOCTTY keeps a terminal opened by name from becoming the controlling terminal of the
    // process.
    return retry([&] { return ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC); });
  }
  long read(int fd, void* data, unsigned long size) override {
    return retry([&] { return static_cast<long>(::read(fd, data, size)); });
  }
  long read_at(int fd, void* data, unsigned long size, long offset) override {
    return retry([&] { return static_cast<long>(::pread(fd, data, size, offset)); });
  }
  long write(int fd, const void* data, unsigned long size) override {
    return retry([&] { return static_cast<long>(::write(fd, data, size)); });
  }
  int sync(int fd) override {
    return retry([&] { return ::fsync(fd); });
  }
  int start_writeback(int fd, long offset, long size) override {
#if defined(SYNC_FILE_RANGE_WRITE)
    // This only starts the writing and promises nothing about the data being on the disk; sync is
    // still needed for that.
    return ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)size;
    return 0;
#endif
  }
  // Not retried: on Linux the descriptor is gone even after EINTR, and a second close could hit a
  // new file that got the same number.
  int close(int fd) override { return ::close(fd); }
  int truncate(int fd) override {
    // The position of fd does not move, so a caller that has already written must seek back, or
    // the next write leaves a gap of zeros before it.
    return retry([&] { return ::ftruncate(fd, 0); });
  }
  long position(int fd) override { return static_cast<long>(::lseek(fd, 0, SEEK_CUR)); }
  int fd_status(int fd, FileStatus* status) override {
    struct stat st;
    return status_into(::fstat(fd, &st), st, status);
  }
  int fd_status_synced(int fd, FileStatus* status) override {
#if defined(STATX_BASIC_STATS) && defined(AT_STATX_FORCE_SYNC)
    struct statx st;
    // AT_EMPTY_PATH with the empty name makes statx describe fd itself.
    const int flags = AT_EMPTY_PATH | AT_STATX_FORCE_SYNC;
    if (::statx(fd, "", flags, STATX_BASIC_STATS, &st) == 0) {
      fill(st, status);
      return 0;
    }
    // These two mean that the system lacks statx or does not accept the request, so plain fstat
    // answers instead; every other error is a real failure.
    if (errno != ENOSYS && errno != EINVAL) return -1;
#endif
    return fd_status(fd, status);
  }
  int set_mode(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int set_owner(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
  // The copy gets the lowest free number from 3 up, so it never takes the place of a closed
  // standard stream (0 to 2).
  int duplicate(int fd) override { return ::fcntl(fd, F_DUPFD_CLOEXEC, 3); }
  int lock(int fd, LockKind kind) override {
    const int operation = (kind == LockKind::shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    return retry([&] { return ::flock(fd, operation); });
  }
  int set_blocking(int fd) override {
    // F_SETFL replaces all the status flags at once, so the present ones are read first and only
    // O_NONBLOCK changes. The flags belong to the open file, so duplicates of fd change with it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return -1;
    return ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  int set_nonblocking(int fd) override {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return -1;
    return ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
  int list_attributes(int fd, std::vector<std::string>* names) override {
    names->clear();
    std::string list;
    const auto call = [fd](char* data, std::size_t size) { return ::flistxattr(fd, data, size); };
    if (read_sized(call, &list) != 0) return -1;
    // The names follow one another, each ended by a byte 0.
    for (std::size_t start = 0; start < list.size();) {
      // With user.a and user.b in a list of 14 bytes, the first name ends at 6, the next starts at
      // 7 and ends at 13, and start becomes 14, which ends the loop.
      const std::size_t end = list.find('\0', start);
      const std::size_t stop = end == std::string::npos ? list.size() : end;
      if (stop > start) names->push_back(list.substr(start, stop - start));
      start = stop + 1;
    }
    return 0;
  }
  int get_attribute(int fd, const std::string& name, std::string* value) override {
    const auto call = [fd, &name](char* data, std::size_t size) {
      return ::fgetxattr(fd, name.c_str(), data, size);
    };
    return read_sized(call, value);
  }
  int set_attribute(int fd, const std::string& name, const std::string& value) override {
    // The length is passed along, so a value may hold bytes of 0.
    return ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
  }
  int remove_attribute(int fd, const std::string& name) override {
    return ::fremovexattr(fd, name.c_str());
  }
  int status(const std::string& path, FileStatus* status) override {
    struct stat st;
    return status_into(::stat(path.c_str(), &st), st, status);
  }
  int list_directory(const std::string& dir, std::vector<std::string>* names) override {
    return list_into(::opendir(dir.empty() ? "." : dir.c_str()), names);
  }

  int open_directory(const std::string& path) override {
    return retry([&] {
      return ::open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    });
  }
  int open_read_at(int dir, const std::string& name, Links links) override {
    const int nofollow = links == Links::follow ? 0 : O_NOFOLLOW;
    return retry([&] {
      return ::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | nofollow);
    });
  }
  int open_read_write_at(int dir, const std::string& name) override {
    return retry([&] {
      return ::openat(dir, name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    });
  }
  int create_new_at(int dir, const std::string& name, mode_t mode) override {
    return retry([&] {
      // The umask of the process can still take bits from mode; set_mode afterwards gives exact
      // ones.
      return ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    });
  }
  int create_new_locked_at(int dir, const std::string& name, mode_t mode) override {
    // The private name is this process's own; one left by a process that
    // was killed is passed by.
    std::string made;
    int fd = -1;
    for (int n = 0; fd < 0 && n < 100; ++n) {
      // For the name a.txt in process 812 the first try is .a.txt.812.0, the next .a.txt.812.1.
      made = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(n);
      fd = create_new_at(dir, made, mode);
      if (fd < 0 && errno != EEXIST) return -1;
    }
    if (fd < 0) {
      errno = EOPNOTSUPP;  // EEXIST would say the name itself is taken
      return -1;
    }
    // errno is looked at only when the lock has failed, so it is the lock's own error.
    const bool locked = lock(fd, LockKind::exclusive) == 0 || keeps_no_locks(errno);
    // The lock belongs to the open file and not to its name, so it holds across the rename. The
    // rename must come last: once the name is visible, another process could take the lock first.
    if (locked && rename_new_at(dir, made, name) == 0) return fd;
    // Kept because the clean-up calls may change errno, and the caller needs to see EEXIST from
    // the rename.
    const int error = errno;
    remove_at(dir, made);
    close(fd);
    errno = error;
    return -1;
  }
  int open_write_at(int dir, const std::string& name, bool create) override {
    const int creating = create ? O_CREAT : 0;
    return retry([&] {
      return ::openat(dir, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | creating,
                      0666);
    });
  }
  int status_at(int dir, const std::string& name, FileStatus* status, Links links) override {
    struct stat st;
    return status_into(::fstatat(dir, name.c_str(), &st, flags_of(links)), st, status);
  }
  int remove_at(int dir, const std::string& name) override {
    // Without AT_REMOVEDIR in the flags, unlinkat refuses a directory.
    return ::unlinkat(dir, name.c_str(), 0);
  }
  int rename_at(int dir, const std::string& from, const std::string& to) override {
    return ::renameat(dir, from.c_str(), dir, to.c_str());
  }
  int rename_new_at(int dir, const std::string& from, const std::string& to) override {
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the no-replace rename: a new second name (which
    // fails when it exists), then the old one goes.
    if (::linkat(dir, from.c_str(), dir, to.c_str(), 0) != 0) return -1;
    // Until here both names refer to the file. The link has to come first, since it is the step
    // that refuses an existing `to`.
    return ::unlinkat(dir, from.c_str(), 0);
  }
  int link_at(int dir, const std::string& from, const std::string& to) override {
    // linkat on its own would give the symbolic link itself a second name; the flag makes it
    // follow the link.
    return ::linkat(dir, from.c_str(), dir, to.c_str(), AT_SYMLINK_FOLLOW);
  }
  int list_directory_at(int dir, std::vector<std::string>* names) override {
    const int fd = open_listable(dir);
    if (fd < 0) return -1;
    DIR* d = ::fdopendir(fd);
    // On success the stream owns fd and list_into closes both; after a failure fd is still open
    // and has to be closed here.
    if (d == nullptr) ::close(fd);
    return list_into(d, names);
  }
  int sync_directory_at(int dir) override {
    const int fd = open_listable(dir);
    if (fd < 0) return -1;
    const int r = retry([&] { return ::fsync(fd); });
    ::close(fd);
    return r;
  }
};

}  // namespace

FileSystem& posix_file_system() {
  // Built on the first call and kept until the program ends; callers must not delete it.
  static PosixFileSystem fs;
  return fs;
}

// After a failure part of the range may already be written. A size of 0 succeeds without any call.
bool write_all(FileSystem& fs, int fd, const void* data, unsigned long size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const long n = fs.write(fd, p, size);
    if (n <= 0) {
      // A write that returns 0 sets no errno, so one is given here lest the caller report an older
      // error.
      if (n == 0) errno = EIO;
      return false;
    }
    // If 4096 of 10000 bytes were taken, the next pass writes the other 5904.
    p += n;
    size -= static_cast<unsigned long>(n);
  }
  return true;
}

int lock_within(FileSystem& fs, int fd, LockKind kind, int milliseconds) {
  const auto now_ms = [] {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  };
  const long long deadline = now_ms() + milliseconds;
  for (;;) {
    const int r = fs.lock(fd, kind);
    if (r == 0 || errno != EWOULDBLOCK) return r;
    // The time is checked after the try, so 0 milliseconds still gives one try. With 25, tries
    // come at about 0, 10, 20 and 30 ms: the last may fall a little after the deadline.
    if (now_ms() >= deadline) return r;
    const struct timespec pause = {0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace orvi
