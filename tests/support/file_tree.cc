/*
 * Turns a directory on disk into a map of names and contents and back, so that two states of a
 * tree can be compared as plain values.
 */
#include "support/file_tree.h"

#include <filesystem>

#include "support/temp_dir.h"

namespace orvi_test {

FileTree read_tree(const std::string& root) {
  FileTree tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Lexically, so that a symbolic link is named by itself, not by what
    // it points to.
    const std::string name = entry.path().lexically_relative(root).string();
    // Comes first because the tests below follow links: a link to a directory would otherwise be
    // listed as a directory.
    if (entry.is_symlink()) {
      tree[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      tree[name + "/"] = "";
    } else if (entry.is_fifo()) {
      tree[name] = "(fifo)";
    } else if (!entry.is_regular_file()) {
      tree[name] = "(special)";
    } else {
      tree[name] = read_file(entry.path().string());
    }
  }
  return tree;
}

void make_tree(const std::string& root, const FileTree& tree) {
  // The map is sorted, so "a/" comes before "a/b" and a listed directory exists before its files
  // are written.
  for (const auto& [name, contents] : tree) {
    if (!name.empty() && name.back() == '/') {
      std::filesystem::create_directories(root + "/" + name);
    } else {
      write_file(root + "/" + name, contents);
    }
  }
}

}  // namespace orvi_test
