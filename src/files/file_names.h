#pragma once

#include <cerrno>
#include <string>

#include "core/reasons.h"
#include "platform/file_system.h"

namespace orvi {

/// The names that messages show: built from the argument in capitals, with
/// the extension (the dot and up to three more characters) taken from the
/// last dot of the whole text; a text without a dot gets one.
struct ShownNames {
  bool output_given = false;  ///< the "outname=inname" form
  std::string input_text;     ///< the input as typed
  std::string output_text;    ///< the output as typed ("=" form only)
  std::string input_name;
  std::string output_name;
};

/// The text with the letters a-z turned into capitals.
std::string in_capitals(std::string s);

ShownNames build_shown_names(const std::string& argument);

/// The name as shown for one side of the argument; *base receives it
/// without its extension.
std::string shown_name(const std::string& typed, std::string* base);

/// What counts as an existing input: a regular file (or a symbolic link to
/// one), or any file that is not a directory.
enum class InputKinds { regular, readable };

/// Finds the input on a file system that tells capitals from small letters.
/// Tried in order, the first that exists (as a kind counted) wins: the
/// name as typed; the shown input name with the directory part as typed;
/// that name without a final "."; and the one file in the directory whose
/// name matches the last component of any of those, ignoring the case of
/// the letters (none when two or more match). When none is found, *why
/// keeps why the name as typed is not an input: the system's reason, "Is a
/// directory", "Not a regular file", or for a plain-form name that is
/// nowhere in a directory that exists, the way to start it as a new file.
bool find_input(FileSystem& fs, const std::string& typed, const std::string& input_name,
                InputKinds kinds, std::string* found, Reason* why);

/// The name beside `path` with the given extension ("TMP" or "BAK"): the
/// path up to the last "." of its last component (a leading "." does not
/// count), then the extension, in small letters when that component holds
/// no capital letter.
std::string sibling_name(const std::string& path, const char* extension);

/// Tries `make` (which returns 0 or an error) on the names STEM.first,
/// STEM.(first + 1), ..., where STEM.0 is `stem` itself, for as long as it
/// gives EEXIST. Returns what it gave last, with the name it was given in
/// *name.
template <typename Make>
int first_free_name(const std::string& stem, unsigned long first, Make make, std::string* name) {
  for (unsigned long n = first;; ++n) {
    *name = n == 0 ? stem : stem + "." + std::to_string(n);
    const int error = make(*name);
    if (error != EEXIST) return error;
  }
}

/// Renames the entry `from` of the open directory `dir` to the first free
/// name of those first_free_name tries, never replacing an entry. Returns
/// 0 with that name in *to, or the error of the rename that stopped it.
int rename_to_free_name(FileSystem& fs, int dir, const std::string& from, const std::string& stem,
                        unsigned long first, std::string* to);

/// True when letters A-Z and a-z are taken as the same.
bool same_ignoring_case(const std::string& a, const std::string& b);

/// The directory part of a path, up to and including its last "/".
std::string directory_of(const std::string& path);

}  // namespace orvi
