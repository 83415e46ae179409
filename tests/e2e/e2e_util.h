#pragma once

#include <dirent.h>

#include <map>
#include <string>

#include "support/temp_dir.h"

namespace orvi_e2e {

/// Every file in a directory with its contents, by name.
inline std::map<std::string, std::string> files_in(const std::string& dir) {
  std::map<std::string, std::string> files;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return files;
  while (const struct dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    files[name] = orvi_test::read_file(dir + "/" + name);
  }
  ::closedir(d);
  return files;
}

/// The banner every run starts with.
inline const std::string kBanner = "ORVI ver X1.04\n";

}  // namespace orvi_e2e
