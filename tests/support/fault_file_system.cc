#include "support/fault_file_system.h"

#include <cerrno>

namespace orvi_test {

namespace {

std::string on(const char* name, int fd) { return std::string(name) + " " + std::to_string(fd); }
std::string on(const char* name, const std::string& path) { return std::string(name) + " " + path; }

}  // namespace

bool FaultFileSystem::fails(const std::string& call, int error) {
  calls_.push_back(call);
  const long n = call_count();
  if (!fail_name_.empty() && named_calls_ < fail_occurrence_ &&
      call.compare(0, fail_name_.size() + 1, fail_name_ + " ") == 0 &&
      ++named_calls_ == fail_occurrence_) {
    fail_at_ = n;  // from here on it fails as fail_at(n) would
  }
  const bool fail =
      fail_at_ > 0 && (n == fail_at_ || (failing_ == Failing::from_then_on && n > fail_at_));
  if (!fail) return false;
  ++failures_;
  errno = error;
  return true;
}

int FaultFileSystem::open_read(const std::string& path) {
  if (fails(on("open_read", path))) return -1;
  return real_.open_read(path);
}

int FaultFileSystem::create_new(const std::string& path, mode_t mode) {
  if (fails(on("create_new", path))) return -1;
  return real_.create_new(path, mode);
}

int FaultFileSystem::open_write(const std::string& path) {
  if (fails(on("open_write", path))) return -1;
  return real_.open_write(path);
}

long FaultFileSystem::read(int fd, void* data, unsigned long size) {
  if (fails(on("read", fd))) return -1;
  return real_.read(fd, data, size);
}

long FaultFileSystem::write(int fd, const void* data, unsigned long size) {
  if (fails(on("write", fd), ENOSPC)) return -1;
  return real_.write(fd, data, size);
}

int FaultFileSystem::sync(int fd) {
  if (fails(on("sync", fd))) return -1;
  return real_.sync(fd);
}

int FaultFileSystem::close(int fd) {
  if (fails(on("close", fd))) {
    real_.close(fd);
    errno = EIO;
    return -1;
  }
  return real_.close(fd);
}

int FaultFileSystem::truncate(int fd) {
  if (fails(on("truncate", fd))) return -1;
  return real_.truncate(fd);
}

long FaultFileSystem::position(int fd) {
  if (fails(on("position", fd))) return -1;
  return real_.position(fd);
}

int FaultFileSystem::fd_status(int fd, orvi::FileStatus* status) {
  if (fails(on("fd_status", fd))) return -1;
  return real_.fd_status(fd, status);
}

int FaultFileSystem::set_mode(int fd, mode_t mode) {
  if (fails(on("set_mode", fd))) return -1;
  return real_.set_mode(fd, mode);
}

int FaultFileSystem::set_owner(int fd, uid_t owner, gid_t group) {
  if (fails(on("set_owner", fd))) return -1;
  return real_.set_owner(fd, owner, group);
}

int FaultFileSystem::status(const std::string& path, orvi::FileStatus* status) {
  if (fails(on("status", path))) return -1;
  return real_.status(path, status);
}

int FaultFileSystem::link_status(const std::string& path, orvi::FileStatus* status) {
  if (fails(on("link_status", path))) return -1;
  return real_.link_status(path, status);
}

int FaultFileSystem::remove(const std::string& path) {
  if (fails(on("remove", path))) return -1;
  return real_.remove(path);
}

int FaultFileSystem::rename(const std::string& from, const std::string& to) {
  if (fails(on("rename", from + " " + to))) return -1;
  return real_.rename(from, to);
}

int FaultFileSystem::link(const std::string& from, const std::string& to) {
  if (fails(on("link", from + " " + to))) return -1;
  if (refuse_links_) {
    errno = EPERM;
    return -1;
  }
  return real_.link(from, to);
}

int FaultFileSystem::list_directory(const std::string& dir, std::vector<std::string>* names) {
  if (fails(on("list_directory", dir))) return -1;
  return real_.list_directory(dir, names);
}

int FaultFileSystem::sync_directory(const std::string& dir) {
  if (fails(on("sync_directory", dir))) return -1;
  return real_.sync_directory(dir);
}

}  // namespace orvi_test
