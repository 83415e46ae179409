#pragma once

#include "console/console.h"
#include "files/edit_files.h"
#include "files/pages.h"

namespace orvi {

/// Exit statuses of the program.
enum ExitStatus {
  EXIT_DONE = 0,            ///< finished, or abandoned with the interrupt key or ^C
  EXIT_START_FAILED = 1,    ///< a start-up error, or the keys ran out
  EXIT_NOT_REPLACED = 255,  ///< the output could not be made the new file
};

/// Ends an edit the user ended with EX or EF. The output is flushed, synced
/// and closed before anything is renamed; if any write, sync or close
/// failed, or a read of the input failed, nothing is replaced and the
/// output stays for salvage. Otherwise, in the plain form, the input keeps
/// its old contents under the backup name and the output takes the input's
/// name in one rename. Returns the exit status.
int finish_edit(FileSystem& fs, const EditFiles& files, Pages& pages, Console& console);

/// Ends an edit without replacing anything: both files are closed and the
/// output is deleted (a named output only when it is a regular file).
void abandon_files(FileSystem& fs, const EditFiles& files, Pages& pages);

}  // namespace orvi
