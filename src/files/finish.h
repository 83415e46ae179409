#pragma once

#include "console/console.h"
#include "core/exit_status.h"
#include "files/edit.h"

namespace orvi {

/// Ends an edit the user ended with EX or EF. The output is flushed, synced
/// and closed before anything is renamed; if any write, sync or close
/// failed, or a read of the input failed, nothing is replaced and the
/// output stays for salvage. Otherwise, in the plain form, the input keeps
/// its old contents under the backup name and the output takes the input's
/// name in one rename; when no backup can be made, nothing is replaced.
/// All of it acts in the input's directory as opened at the start, and
/// only while the output's name is still the file written: else the
/// output is copied aside to NAME.1, NAME.2, ... Returns the exit status.
int finish_edit(Edit& edit, Console& console);

/// Ends an edit without replacing anything: the output's descriptor is
/// closed and the output deleted, but only while its name (not followed)
/// is still the regular file this edit opened.
void abandon_edit(Edit& edit);

}  // namespace orvi
