#pragma once

#include <sys/types.h>

namespace orvi {

/// Descriptors 0, 1 and 2 that are closed are opened on /dev/null, so that
/// no file the editor opens can take their place.
void open_missing_standard_descriptors();

/// A console that has gone away must not stop an edit.
void ignore_broken_pipes();

/// Holds back Ctrl-C (SIGINT), SIGTERM and SIGHUP until released; once the
/// finish has begun they stay held until the program exits.
void hold_interrupt_signals();
void release_interrupt_signals();

/// The output that an abandon by a signal deletes: the entry `name` of the
/// directory open as `directory`, and only while that name (not followed)
/// is a regular file with this device and inode. `name` must stay valid
/// until the program exits.
struct OutputToDelete {
  int directory = -1;
  const char* name = nullptr;
  dev_t device = 0;
  ino_t inode = 0;
};

/// From now on the three signals abandon the edit: the terminal is
/// restored, the output deleted as told above, and the program exits with
/// status 0.
void install_interrupt_handler(const OutputToDelete& output);

}  // namespace orvi
