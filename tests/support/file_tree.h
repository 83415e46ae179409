#pragma once

#include <map>
#include <string>

namespace orvi_test {

/// Files, directories and symbolic links under a root by their relative
/// names: a file with its contents; a directory with "/" after its name and
/// no contents; a symbolic link, never followed, as "-> " and its target;
/// a FIFO as "(fifo)" and any other node as "(special)", never opened.
using FileTree = std::map<std::string, std::string>;

/// Everything under root, directories included.
FileTree read_tree(const std::string& root);
/// Makes the files and directories of `tree` under root.
void make_tree(const std::string& root, const FileTree& tree);

}  // namespace orvi_test
