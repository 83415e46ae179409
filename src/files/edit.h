#pragma once

#include <string>
#include <utility>

#include "console/console.h"
#include "core/line_ends.h"
#include "core/reasons.h"
#include "files/file_names.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "platform/file_system.h"
#include "platform/host.h"

namespace orvi {

/// One edit's files, each thing held once: the file system they are
/// reached through, the names, the input and the output (with their
/// descriptors and blocks), the directory the plain form works in, and the
/// style of the input's line ends. Every descriptor stays open until
/// close_edit: the locks on the input and the output last as long. Its
/// blocks are large: an Edit lives on the heap.
struct Edit {
  Edit(FileSystem& file_system, ShownNames shown) : fs(file_system), names(std::move(shown)) {}
  Edit(const Edit&) = delete;
  Edit& operator=(const Edit&) = delete;

  FileSystem& fs;
  /// The argument's names as typed, and as messages show them.
  const ShownNames names;
  std::string input_path;   ///< the input as found
  std::string output_path;  ///< where the output is written, as named
  /// The directory the output is named in, as opened at the start; in the
  /// plain form the input's, where the backup is made too.
  int directory = -1;
  std::string input_entry;   ///< plain form: the input's name in `directory`
  std::string output_entry;  ///< the output's name in `directory`
  FileStatus input_status;   ///< the input as opened
  FileStatus output_status;  ///< the output as opened
  /// A second descriptor of the output: it keeps the output's lock when
  /// the output is closed at the finish, and reads back what was written.
  int output_held = -1;
  InputFile input;
  OutputFile output;
  /// Why the start or the finish was refused: the first failure of the
  /// kind its message reports, kept when it happens. The line it gives
  /// follows "?FNF", "?FNC" and the finish's "... file not replaced".
  Reason reason;
  /// The process around the edit, which tells of a hang-up; none in a
  /// test that builds an edit alone.
  Host* host = nullptr;

  /// The "outname=inname" form.
  bool output_given() const { return names.output_given; }
  /// How typed line ends go into the text: fixed by the input's first
  /// read, as typed until then.
  LineEnds line_ends() const { return input.line_ends; }
};

enum class OpenResult { opened, input_not_found, output_not_created };

/// Finds, opens and locks the input (shared). In the plain form only a
/// regular file counts, and its directory is opened as the place where the
/// output and the backup are made; in the "=" form any file that can be
/// read is an input, and opening a FIFO waits for its writer. An input that
/// another edit holds as its output gives output_not_created.
OpenResult open_input(Edit& edit);

/// Makes the output, after open_input, without ever waiting. In the plain
/// form the output is created fresh beside the input, never through a
/// symbolic link, readable and writable by its owner only; an old output
/// that no running edit holds is renamed aside to the first free NAME.1,
/// NAME.2, ..., and a line on the console tells its name. In the "=" form
/// the named output is opened (a FIFO only when it has a reader) and, when
/// it is a regular file, locked before it is truncated. An output that is
/// the input itself, or that another running edit holds, is refused before
/// anything of it changes. Holds an exclusive lock on a regular output.
OpenResult open_output(Edit& edit, Console& console);

/// True when the entry `name` of the open directory `dir`, looked up as
/// `links` tells, is `file`.
bool names_file(FileSystem& fs, int dir, const std::string& name, const FileStatus& file,
                Links links);

/// Takes an advisory lock without waiting, or, while another open file
/// holds one in the way, trying again for up to `milliseconds`. False when
/// another open file holds one in the way, or when that cannot be told;
/// true also where the file system keeps no locks at all.
bool take_lock(FileSystem& fs, int fd, LockKind kind, int milliseconds = 0);

/// True while the output's name (not followed) is still the regular file
/// this edit opened.
bool output_name_is_ours(const Edit& edit);

/// Closes every descriptor of the edit that is still open, which ends its
/// locks.
void close_edit(Edit& edit);

}  // namespace orvi
