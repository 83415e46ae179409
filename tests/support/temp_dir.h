#pragma once

#include <sys/types.h>

#include <string>

namespace orvi_test {

/// A fresh directory under the system's temporary directory (or under
/// `base` when it is given), removed with everything in it when the object
/// goes.
class TempDir {
 public:
  explicit TempDir(const std::string& base = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  /// path() + "/" + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

/// Whole-file helpers; read_file gives "" and file_size -1 for a missing
/// file. file_size follows a symbolic link, file_exists and file_mode do
/// not; file_mode gives the permission bits (07777), 0 for a missing file.
void write_file(const std::string& path, const std::string& contents);
std::string read_file(const std::string& path);
long file_size(const std::string& path);
bool file_exists(const std::string& path);
mode_t file_mode(const std::string& path);

}  // namespace orvi_test
