#pragma once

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

/// True when letters A-Z and a-z are taken as the same.
bool same_ignoring_case(const std::string& a, const std::string& b);

/// The directory part of a path, up to and including its last "/".
std::string directory_of(const std::string& path);

}  // namespace orvi
