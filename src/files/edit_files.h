#pragma once

#include <string>

#include "console/console.h"
#include "files/file_names.h"
#include "files/pages.h"
#include "platform/file_system.h"

namespace orvi {

/// The real files of one edit. Every descriptor here stays open until
/// close_edit_files: the locks on the input and the output last as long.
struct EditFiles {
  bool output_given = false;  ///< the "outname=inname" form
  std::string input_path;     ///< the input as found
  std::string output_path;    ///< where the output is written, as named
  FileStatus input_status;    ///< the input as opened
  /// The directory the output is named in, as opened at the start; in the
  /// plain form the input's, where the backup is made too.
  int directory = -1;
  std::string input_entry;   ///< plain form: the input's name in `directory`
  std::string output_entry;  ///< the output's name in `directory`
  FileStatus output_status;  ///< the output as opened
  /// A second descriptor of the output: it keeps the output's lock when
  /// the output is closed at the finish, and reads back what was written.
  int output_held = -1;
};

enum class OpenResult { opened, input_not_found, output_not_created };

/// Finds, opens and locks the input (shared). In the plain form only a
/// regular file counts, and its directory is opened as the place where the
/// output and the backup are made; in the "=" form any file that can be
/// read is an input, and opening a FIFO waits for its writer. An input that
/// another edit holds as its output gives output_not_created.
OpenResult open_input(FileSystem& fs, const ShownNames& names, EditFiles* files, Pages* pages);

/// Makes the output, after open_input, without ever waiting. In the plain
/// form the output is created fresh beside the input, never through a
/// symbolic link, readable and writable by its owner only; an old output
/// that no running edit holds is renamed aside to the first free NAME.1,
/// NAME.2, ..., and a line tells its name. In the "=" form the named output
/// is opened (a FIFO only when it has a reader) and, when it is a regular
/// file, locked before it is truncated. An output that is the input
/// itself, or that another running edit holds, is refused before anything
/// of it changes. Holds an exclusive lock on a regular output.
OpenResult open_output(FileSystem& fs, EditFiles* files, Pages* pages, Console& console);

/// True when the entry `name` of the open directory `dir`, looked up as
/// `links` tells, is `file`.
bool names_file(FileSystem& fs, int dir, const std::string& name, const FileStatus& file,
                Links links);

/// Takes an advisory lock without waiting. False when another open file
/// holds one in the way, or when that cannot be told; true also where the
/// file system keeps no locks at all.
bool take_lock(FileSystem& fs, int fd, LockKind kind);

/// True while the output's name (not followed) is still the regular file
/// this edit opened.
bool output_name_is_ours(FileSystem& fs, const EditFiles& files);

/// Closes every descriptor of the edit that is still open, which ends its
/// locks.
void close_edit_files(FileSystem& fs, EditFiles* files, Pages* pages);

}  // namespace orvi
