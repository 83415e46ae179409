#include "support/fault_file_system.h"

#include <cerrno>

namespace orvi_test {

namespace {

std::string on_path(const char* name, const std::string& path) {
  return std::string(name) + " " + path;
}

}  // namespace

std::string FaultFileSystem::on(const char* name, int fd) const {
  const auto p = paths_.find(fd);
  return std::string(name) + " " + (p != paths_.end() ? p->second : std::to_string(fd));
}

int FaultFileSystem::opened(int fd, const std::string& path) {
  if (fd >= 0) paths_[fd] = path;
  return fd;
}

bool FaultFileSystem::fails(const std::string& call, int error) {
  calls_.push_back(call);
  const long n = call_count();
  const bool from_then_on = failing_ == Failing::from_then_on;
  bool fail = fail_at_ > 0 && (n == fail_at_ || (from_then_on && n > fail_at_));
  if (fail_occurrence_ > 0 && call.compare(0, fail_name_.size() + 1, fail_name_ + " ") == 0) {
    ++named_calls_;
    fail = fail || named_calls_ == fail_occurrence_ ||
           (from_then_on && named_calls_ > fail_occurrence_);
  }
  if (!fail) return false;
  ++failures_;
  errno = error;
  return true;
}

unsigned long FaultFileSystem::read_size(unsigned long asked) {
  unsigned long n = asked;
  if (read_limit_ != 0 && n > read_limit_) n = read_limit_;
  if (random_reads_ && n > 1 && random_() % 2 == 0) {
    // Mostly a part of up to 70000 bytes, now and then of the whole.
    const bool any_part = random_() % 4 == 0;
    const unsigned long most = any_part || n < 70000 ? n : 70000;
    n = 1 + random_() % most;
  }
  return n;
}

int FaultFileSystem::open_read(const std::string& path) {
  if (fails(on_path("open_read", path))) return -1;
  return opened(real_.open_read(path), path);
}

int FaultFileSystem::create_new(const std::string& path, mode_t mode) {
  if (fails(on_path("create_new", path))) return -1;
  return opened(real_.create_new(path, mode), path);
}

int FaultFileSystem::open_write(const std::string& path) {
  if (fails(on_path("open_write", path))) return -1;
  return opened(real_.open_write(path), path);
}

long FaultFileSystem::read(int fd, void* data, unsigned long size) {
  if (fails(on("read", fd))) return -1;
  return real_.read(fd, data, read_size(size));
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
  const bool fail = fails(on("close", fd));
  paths_.erase(fd);
  if (fail) {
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
  if (fails(on_path("status", path))) return -1;
  return real_.status(path, status);
}

int FaultFileSystem::link_status(const std::string& path, orvi::FileStatus* status) {
  if (fails(on_path("link_status", path))) return -1;
  return real_.link_status(path, status);
}

int FaultFileSystem::remove(const std::string& path) {
  if (fails(on_path("remove", path))) return -1;
  return real_.remove(path);
}

int FaultFileSystem::rename(const std::string& from, const std::string& to) {
  if (fails(on_path("rename", from + " " + to))) return -1;
  return real_.rename(from, to);
}

int FaultFileSystem::link(const std::string& from, const std::string& to) {
  if (fails(on_path("link", from + " " + to))) return -1;
  if (refuse_links_) {
    errno = EPERM;
    return -1;
  }
  return real_.link(from, to);
}

int FaultFileSystem::list_directory(const std::string& dir, std::vector<std::string>* names) {
  if (fails(on_path("list_directory", dir))) return -1;
  return real_.list_directory(dir, names);
}

int FaultFileSystem::sync_directory(const std::string& dir) {
  if (fails(on_path("sync_directory", dir))) return -1;
  return real_.sync_directory(dir);
}

}  // namespace orvi_test
