#include "files/file_names.h"

#include <cerrno>
#include <vector>

#include "core/limits.h"

namespace orvi {

namespace {

char small(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// True when the path is an input of the kinds counted; else *why keeps
// the reason, unless it holds one already.
bool exists_as(FileSystem& fs, const std::string& path, InputKinds kinds, Reason* why) {
  FileStatus st;
  if (path.empty() || fs.status(path, &st) != 0) {
    why->keep_error(path.empty() ? ENOENT : errno);
    return false;
  }
  if (st.is_directory()) {
    why->keep_error(EISDIR);
    return false;
  }
  if (kinds == InputKinds::regular && !st.is_regular()) {
    why->keep(NOT_A_REGULAR_FILE);
    return false;
  }
  return true;
}

// True when the plain-form name may be meant as a new file: its directory
// exists, no entry of its name is there (not even a dangling link), and
// it shows on a terminal as it is, so that a command quoting it can be
// copied.
bool may_be_new_file(FileSystem& fs, const std::string& typed) {
  const std::string dir = directory_of(typed);
  const std::string last = typed.substr(dir.size());
  if (last.empty() || last == "." || last == ".." || !prints_as_it_is(typed)) return false;
  const int d = fs.open_directory(dir);
  if (d < 0) return false;
  FileStatus st;
  const bool absent = fs.status_at(d, last, &st, Links::no_follow) != 0 && errno == ENOENT;
  fs.close(d);
  return absent;
}

// Adds to *matches every existing file in the directory of `path` whose
// name matches its last component ignoring case.
void add_matches(FileSystem& fs, const std::string& path, InputKinds kinds,
                 std::vector<std::string>* matches, Reason* why) {
  const std::string dir = directory_of(path);
  const std::string last = path.substr(dir.size());
  if (last.empty()) return;
  std::vector<std::string> names;
  if (fs.list_directory(dir, &names) != 0) return;
  for (const std::string& name : names) {
    if (!same_ignoring_case(name, last)) continue;
    const std::string candidate = dir + name;
    if (!exists_as(fs, candidate, kinds, why)) continue;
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
  // Counts the dot, so "notes.text" gives the base "NOTES" and the extension ".TEX".
  const std::string extension = b.substr(dot, 4);
  b.erase(dot);
  if (base != nullptr) *base = b;
  return b + extension;
}

ShownNames build_shown_names(const std::string& argument) {
  ShownNames names;
  // The first "=" splits the argument: "a=b=c" names the output "a" and the input "b=c".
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
                InputKinds kinds, std::string* found, Reason* why) {
  // The shown name is a prefix of the typed text in capitals (with a dot
  // added when it had none), so its directory part can be given back the
  // user's own spelling.
  const std::size_t slash = input_name.rfind('/');
  const std::size_t keep = slash == std::string::npos ? 0 : slash + 1;
  std::vector<std::string> candidates = {typed, typed.substr(0, keep) + input_name.substr(keep)};
  const std::string& shown = candidates[1];
  if (!shown.empty() && shown.back() == '.')
    candidates.push_back(shown.substr(0, shown.size() - 1));

  // The reason told is that of the name as typed, the first one tried.
  Reason first;
  for (const std::string& c : candidates) {
    if (exists_as(fs, c, kinds, &first)) {
      *found = c;
      return true;
    }
  }
  std::vector<std::string> matches;
  for (const std::string& c : candidates) add_matches(fs, c, kinds, &matches, &first);
  if (matches.size() != 1) {
    const bool new_file = kinds == InputKinds::regular && first.text() == system_reason(ENOENT) &&
                          may_be_new_file(fs, typed);
    why->keep(new_file ? new_file_reason(typed) : first.text());
    return false;
  }
  *found = matches[0];
  return true;
}

int rename_to_free_name(FileSystem& fs, int dir, const std::string& from, const std::string& stem,
                        unsigned long first, std::string* to) {
  const auto rename = [&fs, dir, &from](const std::string& name) {
    return fs.rename_new_at(dir, from, name) == 0 ? 0 : errno;
  };
  return first_free_name(stem, first, rename, to);
}

std::string sibling_name(const std::string& path, const char* extension) {
  const std::size_t start = directory_of(path).size();
  const std::size_t dot = path.rfind('.');
  // A dot in a directory name or at the start of the last component is no extension: "a.d/notes"
  // becomes "a.d/notes.bak", and ".rc" becomes ".rc.bak".
  const bool has_dot = dot != std::string::npos && dot > start;
  bool has_capital = false;
  for (std::size_t i = start; i < path.size(); ++i) {
    has_capital = has_capital || (path[i] >= 'A' && path[i] <= 'Z');
  }
  std::string result = has_dot ? path.substr(0, dot) : path;
  result += '.';
  // Letters are only ever made small here, so callers pass the extension in capitals; "notes.TXT"
  // gives "notes.BAK".
  for (const char* e = extension; *e != '\0'; ++e) result += has_capital ? *e : small(*e);
  return result;
}

}  // namespace orvi
