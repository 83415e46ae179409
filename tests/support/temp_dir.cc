/*
 * Gives tests a scratch directory of their own and small helpers to fill and inspect it. The
 * constructor has the system create a uniquely named directory, and the destructor first restores
 * owner access throughout the tree, then deletes it. The helpers take full paths, which file() can
 * build without creating anything.
 */
#include "support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orvi_test {

TempDir::TempDir(const std::string& base) {
  const char* system = std::getenv("TMPDIR");
  const std::string under = !base.empty()                          ? base
                            : system != nullptr && *system != '\0' ? system
                                                                   : "/tmp";
  std::string pattern = under + "/orvi-test-XXXXXX";
  // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
  // real path only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // A test may have taken the write bit off a directory; give it back so
  // that everything under the directory can go. Errors are ignored: nothing
  // more can be done in a destructor.
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::recursive_directory_iterator it(path_, error), end; !error && it != end;
       it.increment(error)) {
    // Links are skipped because permissions() follows them and would change a target outside the
    // tree. Adding the bits before the increment lets the iterator open the directory when it
    // descends.
    if (it->is_directory(error) && !it->is_symlink(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  // The iterator visits only what lies below path_, so the top directory needs its own call.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(path_, error);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

long file_size(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

bool file_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

mode_t file_mode(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace orvi_test
