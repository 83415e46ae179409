#include "files/file_names.h"

#include <vector>

#include "core/limits.h"

namespace orvi {

namespace {

char small(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool exists_as(FileSystem& fs, const std::string& path, InputKinds kinds) {
  FileStatus st;
  if (path.empty() || fs.status(path, &st) != 0) return false;
  return kinds == InputKinds::regular ? st.is_regular() : !st.is_directory();
}

// Adds to *matches every existing file in the directory of `path` whose
// name matches its last component ignoring case.
void add_matches(FileSystem& fs, const std::string& path, InputKinds kinds,
                 std::vector<std::string>* matches) {
  const std::string dir = directory_of(path);
  const std::string last = path.substr(dir.size());
  if (last.empty()) return;
  std::vector<std::string> names;
  if (fs.list_directory(dir, &names) != 0) return;
  for (const std::string& name : names) {
    if (!same_ignoring_case(name, last)) continue;
    const std::string candidate = dir + name;
    if (!exists_as(fs, candidate, kinds)) continue;
    bool seen = false;
    for (const std::string& m : *matches) seen = seen || m == candidate;
    if (!seen) matches->push_back(candidate);
  }
}

}  // namespace

std::string in_capitals(std::string s) {
  for (char& c : s) c = static_cast<char>(fold(static_cast<unsigned char>(c)));
  return s;
}

std::string shown_name(const std::string& typed, std::string* base) {
  std::string b = in_capitals(typed);
  if (b.find('.') == std::string::npos) b += '.';
  const std::size_t dot = b.rfind('.');
  const std::string extension = b.substr(dot, 4);
  b.erase(dot);
  if (base != nullptr) *base = b;
  return b + extension;
}

ShownNames build_shown_names(const std::string& argument) {
  ShownNames names;
  const std::size_t eq = argument.find('=');
  std::string base;
  if (eq == std::string::npos) {
    names.input_text = argument;
    names.input_name = shown_name(argument, &base);
    names.output_name = base + ".TMP";
  } else {
    names.output_given = true;
    names.input_text = argument.substr(eq + 1);
    names.output_text = argument.substr(0, eq);
    names.input_name = shown_name(names.input_text, nullptr);
    names.output_name = shown_name(names.output_text, nullptr);
  }
  return names;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (small(a[i]) != small(b[i])) return false;
  }
  return true;
}

bool find_input(FileSystem& fs, const std::string& typed, const std::string& input_name,
                InputKinds kinds, std::string* found) {
  // The shown name is a prefix of the typed text in capitals (with a dot
  // added when it had none), so its directory part can be given back the
  // user's own spelling.
  const std::size_t slash = input_name.rfind('/');
  const std::size_t keep = slash == std::string::npos ? 0 : slash + 1;
  std::vector<std::string> candidates = {typed, typed.substr(0, keep) + input_name.substr(keep)};
  const std::string& shown = candidates[1];
  if (!shown.empty() && shown.back() == '.')
    candidates.push_back(shown.substr(0, shown.size() - 1));

  for (const std::string& c : candidates) {
    if (exists_as(fs, c, kinds)) {
      *found = c;
      return true;
    }
  }
  std::vector<std::string> matches;
  for (const std::string& c : candidates) add_matches(fs, c, kinds, &matches);
  if (matches.size() != 1) return false;
  *found = matches[0];
  return true;
}

std::string sibling_name(const std::string& path, const char* extension) {
  const std::size_t start = directory_of(path).size();
  const std::size_t dot = path.rfind('.');
  const bool has_dot = dot != std::string::npos && dot > start;
  bool has_capital = false;
  for (std::size_t i = start; i < path.size(); ++i) {
    has_capital = has_capital || (path[i] >= 'A' && path[i] <= 'Z');
  }
  std::string result = has_dot ? path.substr(0, dot) : path;
  result += '.';
  for (const char* e = extension; *e != '\0'; ++e) result += has_capital ? *e : small(*e);
  return result;
}

}  // namespace orvi
