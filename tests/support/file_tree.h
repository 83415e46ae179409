#pragma once

#include <map>
#include <string>

namespace orvi_test {

/// Files and directories under a root by their relative names, each file
/// with its contents; a directory's name ends with "/" and has no contents.
using FileTree = std::map<std::string, std::string>;

/// Everything under root, directories included.
FileTree read_tree(const std::string& root);
/// Makes the files and directories of `tree` under root.
void make_tree(const std::string& root, const FileTree& tree);

}  // namespace orvi_test
