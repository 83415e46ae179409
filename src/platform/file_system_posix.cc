#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
}

template <typename Call>
auto retry(Call call) -> decltype(call()) {
  decltype(call()) r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

class PosixFileSystem : public FileSystem {
 public:
  int open_read(const std::string& path) override {
    return retry([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  }
  int create_new(const std::string& path, mode_t mode) override {
    return retry([&] {
      return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    });
  }
  int open_write(const std::string& path) override {
    return retry([&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666); });
  }
  long read(int fd, void* data, unsigned long size) override {
    return retry([&] { return static_cast<long>(::read(fd, data, size)); });
  }
  long write(int fd, const void* data, unsigned long size) override {
    return retry([&] { return static_cast<long>(::write(fd, data, size)); });
  }
  int sync(int fd) override {
    return retry([&] { return ::fsync(fd); });
  }
  int start_writeback(int fd, long offset, long size) override {
#if defined(SYNC_FILE_RANGE_WRITE)
    return ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)size;
    return 0;
#endif
  }
  int close(int fd) override { return ::close(fd); }
  int truncate(int fd) override {
    return retry([&] { return ::ftruncate(fd, 0); });
  }
  long position(int fd) override { return static_cast<long>(::lseek(fd, 0, SEEK_CUR)); }
  int fd_status(int fd, FileStatus* status) override {
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    fill(st, status);
    return 0;
  }
  int set_mode(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int set_owner(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
  int status(const std::string& path, FileStatus* status) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    fill(st, status);
    return 0;
  }
  int link_status(const std::string& path, FileStatus* status) override {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return -1;
    fill(st, status);
    return 0;
  }
  int remove(const std::string& path) override { return ::unlink(path.c_str()); }
  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str());
  }
  int link(const std::string& from, const std::string& to) override {
    return ::link(from.c_str(), to.c_str());
  }
  int list_directory(const std::string& dir, std::vector<std::string>* names) override {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return -1;
    names->clear();
    while (struct dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      names->emplace_back(e->d_name);
    }
    ::closedir(d);
    return 0;
  }
  int sync_directory(const std::string& dir) override {
    const int fd = retry([&] {
      return ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (fd < 0) return -1;
    const int r = retry([&] { return ::fsync(fd); });
    ::close(fd);
    return r;
  }
};

}  // namespace

FileSystem& posix_file_system() {
  static PosixFileSystem fs;
  return fs;
}

bool write_all(FileSystem& fs, int fd, const void* data, unsigned long size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const long n = fs.write(fd, p, size);
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<unsigned long>(n);
  }
  return true;
}

}  // namespace orvi
