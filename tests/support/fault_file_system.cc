/*
 * Stands between the code under test and a real file system, and decides for each call whether it
 * goes through. The overrides first hand a line with the call's name and path to one shared check,
 * which runs due actions, logs the call and says whether it fails; if not, the real call follows.
 * Descriptors are turned back into paths by a map that successful opens and duplicates fill and
 * closes empty, so a log line or a planned failure can name a file even where the call has only a
 * number.
 */
#include "support/fault_file_system.h"

#include <cerrno>

namespace orvi_test {

namespace {

std::string on_path(const char* name, const std::string& path) {
  return std::string(name) + " " + path;
}

// A call is named by its kind alone, or with the path it names.
bool named_as(const std::string& call, const std::string& name) {
  // The blank after the name keeps kinds apart: "read" matches "read notes.txt" but not "read_at
  // notes.txt". For a rename, the name with the first path alone matches too.
  return call == name || call.compare(0, name.size() + 1, name + " ") == 0;
}

}  // namespace

// A descriptor that was not opened through this object has no path and is shown by its number, as
// "write 1".
std::string FaultFileSystem::on(const char* name, int fd) const {
  const auto p = paths_.find(fd);
  return std::string(name) + " " + (p != paths_.end() ? p->second : std::to_string(fd));
}

// A failed open records nothing. When the system hands out a number again, the new path replaces
// any old one.
int FaultFileSystem::opened(int fd, const std::string& path) {
  if (fd >= 0) paths_[fd] = path;
  return fd;
}

// The order matters: a waiting action runs first, then those due at this call, then the call is
// logged and judged. An action therefore happens before the real call even when that call is made
// to fail.
bool FaultFileSystem::fails(const std::string& call, int error) {
  if (pending_) {
    // The action is moved out and the slot cleared before it runs, so if it makes calls through
    // this object it is not started again by them.
    const std::function<void()> action = std::move(pending_);
    pending_ = nullptr;
    action();
  }
  for (Action& a : actions_) {
    // Only matching calls raise the count, since the second test is skipped for others. Comparing
    // for equality makes the action run once, at its own occurrence.
    if (!named_as(call, a.name) || ++a.seen != a.occurrence) continue;
    if (a.after) {
      pending_ = a.run;
    } else {
      a.run();
    }
  }
  // Logging comes before judging, so n includes this call and failed calls stay in the log.
  calls_.push_back(call);
  const long n = call_count();
  const bool from_then_on = failing_ == Failing::from_then_on;
  // With fail_at_ 3, once fails call 3 alone, while from_then_on fails 3, 4 and so on. The same
  // failing_ also governs failures by name.
  bool fail = fail_at_ > 0 && (n == fail_at_ || (from_then_on && n > fail_at_));
  // Matching calls are counted only while a named failure is set, so those made before the first
  // fail_call do not use up its occurrence.
  if (fail_occurrence_ > 0 && named_as(call, fail_name_)) {
    ++named_calls_;
    fail = fail || named_calls_ == fail_occurrence_ ||
           (from_then_on && named_calls_ > fail_occurrence_);
  }
  if (!fail) return false;
  ++failures_;
  // An error given to fail_call wins over the default of the call's kind.
  errno = error_ != 0 ? error_ : error;
  return true;
}

// The fixed limit is applied first and the random cut then works on what is left: 4096 asked with
// a limit of 100 gives at most 100. Requests of 0 or 1 are not cut, and a cut one keeps at least 1
// byte, so a short read is not mistaken for the end of the file.
unsigned long FaultFileSystem::read_size(unsigned long asked) {
  unsigned long n = asked;
  if (read_limit_ != 0 && n > read_limit_) n = read_limit_;
  if (random_reads_ && n > 1 && random_() % 2 == 0) {
    // Mostly a part of up to 70000 bytes, now and then of the whole.
    const bool any_part = random_() % 4 == 0;
    // For 200000 bytes the part is at most 70000 three times out of four, and otherwise up to the
    // whole; below 70000 the bound is the request itself.
    const unsigned long most = any_part || n < 70000 ? n : 70000;
    n = 1 + random_() % most;
  }
  return n;
}

int FaultFileSystem::open_read(const std::string& path) {
  if (fails(on_path("open_read", path))) return -1;
  return opened(real_.open_read(path), path);
}

long FaultFileSystem::read(int fd, void* data, unsigned long size) {
  if (fails(on("read", fd))) return -1;
  return real_.read(fd, data, read_size(size));
}

long FaultFileSystem::write(int fd, const void* data, unsigned long size) {
  // The limit reached is checked before any byte is passed on, so a failed write leaves the real
  // file as it was.
  if (fails(on("write", fd), ENOSPC)) return -1;
  return real_.write(fd, data, size);
}

int FaultFileSystem::sync(int fd) {
  if (fails(on("sync", fd))) return -1;
  return real_.sync(fd);
}

int FaultFileSystem::close(int fd) {
  // The check needs the descriptor's path for its line, so it comes before the path is forgotten.
  const bool fail = fails(on("close", fd));
  paths_.erase(fd);
  if (fail) {
    // The real close may change errno, so the chosen error is kept across it.
    const int error = errno;
    real_.close(fd);
    errno = error;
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
  // On a made failure the real call is skipped and *status keeps what it held; callers must not
  // read it then.
  if (fails(on("fd_status", fd))) return -1;
  return real_.fd_status(fd, status);
}

int FaultFileSystem::fd_status_synced(int fd, orvi::FileStatus* status) {
  if (fails(on("fd_status_synced", fd))) return -1;
  return real_.fd_status_synced(fd, status);
}

int FaultFileSystem::list_attributes(int fd, std::vector<std::string>* names) {
  if (fails(on("list_attributes", fd))) return -1;
  return real_.list_attributes(fd, names);
}

int FaultFileSystem::get_attribute(int fd, const std::string& name, std::string* value) {
  if (fails(on("get_attribute", fd))) return -1;
  return real_.get_attribute(fd, name, value);
}

int FaultFileSystem::set_attribute(int fd, const std::string& name, const std::string& value) {
  if (fails(on("set_attribute", fd))) return -1;
  return real_.set_attribute(fd, name, value);
}

int FaultFileSystem::remove_attribute(int fd, const std::string& name) {
  if (fails(on("remove_attribute", fd))) return -1;
  return real_.remove_attribute(fd, name);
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

int FaultFileSystem::list_directory(const std::string& dir, std::vector<std::string>* names) {
  if (fails(on_path("list_directory", dir))) return -1;
  return real_.list_directory(dir, names);
}

long FaultFileSystem::read_at(int fd, void* data, unsigned long size, long offset) {
  // The full size is passed on: limit_reads and shorten_reads act on read alone.
  if (fails(on("read_at", fd))) return -1;
  return real_.read_at(fd, data, size, offset);
}

int FaultFileSystem::duplicate(int fd) {
  if (fails(on("duplicate", fd))) return -1;
  const auto p = paths_.find(fd);
  const std::string path = p != paths_.end() ? p->second : std::to_string(fd);
  // The copy gets its own name, yet a failure planned for "lock notes.txt" also matches "lock
  // notes.txt (second)", because a blank follows the path.
  return opened(real_.duplicate(fd), path + " (second)");
}

int FaultFileSystem::lock(int fd, orvi::LockKind kind) {
  if (fails(on("lock", fd))) return -1;
  return real_.lock(fd, kind);
}

int FaultFileSystem::set_blocking(int fd) {
  if (fails(on("set_blocking", fd))) return -1;
  return real_.set_blocking(fd);
}

int FaultFileSystem::set_nonblocking(int fd) {
  if (fails(on("set_nonblocking", fd))) return -1;
  return real_.set_nonblocking(fd);
}

// The directory's path is joined to the entry as it was given, with no slash added: "sub/" and "a"
// make "sub/a". An unknown directory descriptor 7 makes "7/a".
std::string FaultFileSystem::in(int dir, const std::string& name) const {
  const auto p = paths_.find(dir);
  return (p != paths_.end() ? p->second : std::to_string(dir) + "/") + name;
}

int FaultFileSystem::open_directory(const std::string& path) {
  if (fails(on_path("open_directory", path))) return -1;
  return opened(real_.open_directory(path), path);
}

int FaultFileSystem::open_read_at(int dir, const std::string& name, orvi::Links links) {
  if (fails(on_path("open_read_at", in(dir, name)))) return -1;
  // The new descriptor is recorded under the entry's path, so later reads and its close are logged
  // by that path.
  return opened(real_.open_read_at(dir, name, links), in(dir, name));
}

int FaultFileSystem::open_read_write_at(int dir, const std::string& name) {
  if (fails(on_path("open_read_write_at", in(dir, name)))) return -1;
  return opened(real_.open_read_write_at(dir, name), in(dir, name));
}

int FaultFileSystem::create_new_at(int dir, const std::string& name, mode_t mode) {
  if (fails(on_path("create_new_at", in(dir, name)))) return -1;
  return opened(real_.create_new_at(dir, name, mode), in(dir, name));
}

int FaultFileSystem::open_write_at(int dir, const std::string& name, bool create) {
  if (fails(on_path("open_write_at", in(dir, name)))) return -1;
  return opened(real_.open_write_at(dir, name, create), in(dir, name));
}

int FaultFileSystem::status_at(int dir, const std::string& name, orvi::FileStatus* status,
                               orvi::Links links) {
  if (fails(on_path("status_at", in(dir, name)))) return -1;
  return real_.status_at(dir, name, status, links);
}

int FaultFileSystem::remove_at(int dir, const std::string& name) {
  if (fails(on_path("remove_at", in(dir, name)))) return -1;
  return real_.remove_at(dir, name);
}

int FaultFileSystem::rename_at(int dir, const std::string& from, const std::string& to) {
  // Both paths go into one line, so the rename counts as a single call.
  if (fails(on_path("rename_at", in(dir, from) + " " + in(dir, to)))) return -1;
  return real_.rename_at(dir, from, to);
}

int FaultFileSystem::rename_new_at(int dir, const std::string& from, const std::string& to) {
  if (fails(on_path("rename_new_at", in(dir, from) + " " + in(dir, to)))) return -1;
  return real_.rename_new_at(dir, from, to);
}

int FaultFileSystem::link_at(int dir, const std::string& from, const std::string& to) {
  if (fails(on_path("link_at", in(dir, from) + " " + in(dir, to)))) return -1;
  // The refusal comes after the check, so the call is logged and counted, but it does not make
  // failure_met true.
  if (refuse_links_) {
    errno = EPERM;
    return -1;
  }
  return real_.link_at(dir, from, to);
}

int FaultFileSystem::list_directory_at(int dir, std::vector<std::string>* names) {
  if (fails(on("list_directory_at", dir))) return -1;
  return real_.list_directory_at(dir, names);
}

int FaultFileSystem::sync_directory_at(int dir) {
  // The descriptor is turned into the path given to open_directory, as "sync_directory_at sub/".
  if (fails(on("sync_directory_at", dir))) return -1;
  return real_.sync_directory_at(dir);
}

}  // namespace orvi_test
