#pragma once

#include <string>

#include "files/file_names.h"
#include "files/pages.h"
#include "platform/file_system.h"

namespace orvi {

/// The real files of one edit.
struct EditFiles {
  bool output_given = false;  ///< the "outname=inname" form
  std::string input_path;     ///< the input as found
  std::string output_path;    ///< where the output is written
  FileStatus input_status;
  bool output_is_regular = false;
};

enum class OpenResult { opened, input_not_found, output_not_created };

/// Finds and opens the input, then makes the output. In the plain form the
/// output is made fresh beside the input (an old file of its name removed
/// first), never through a symbolic link, readable and writable by its
/// owner only. In the "=" form the named output is created or truncated.
/// An output that is the input itself is refused before anything changes.
OpenResult open_edit_files(FileSystem& fs, const ShownNames& names, EditFiles* files, Pages* pages);

}  // namespace orvi
