#pragma once

#include <sys/types.h>

#include <string>

namespace orvi {

/// Descriptors 0, 1 and 2 that are closed are opened on /dev/null, so that
/// no file the editor opens can take their place. Returns false when one of
/// them is closed and /dev/null cannot be opened: the editor must then stop
/// at once, printing nothing, as any text it printed could land in a file.
bool open_missing_standard_descriptors();

/// SIGPIPE and SIGXFSZ are ignored: a console that has gone away does not
/// stop an edit, and a write beyond the file-size limit fails (an output
/// error) instead of ending the program with a partial output.
void ignore_write_signals();

/// The signals of a fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS,
/// SIGABRT), however raised, restore the terminal and are raised again with
/// their default action; the output stays for salvage.
void install_fault_handlers();

/// Holds back every signal that abandons the edit, and lets them come
/// again. The guard SignalsHeld (platform/host.h) is the way to use them.
void hold_interrupt_signals();
void release_interrupt_signals();

/// The output that an abandon by a signal deletes: the entry `name` of the
/// directory open as `directory`, and only while that name (not followed)
/// is a regular file with this device and inode.
struct OutputToDelete {
  int directory = -1;
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
};

/// From now on every signal whose default action ends the program (but a
/// fault's, SIGKILL and the ignored SIGPIPE and SIGXFSZ) abandons the edit:
/// the terminal is restored, the output deleted as told above, the keys
/// not taken from a script are given back, and the program exits with
/// status 0. A signal that was ignored when the program started (SIGHUP
/// under nohup, SIGINT in a background job) stays ignored. The handler
/// works on its own copy of `output`, which lives until the program exits.
/// Call it with the signals held, once.
void install_interrupt_handler(const OutputToDelete& output);

/// Tells the handlers which script to set back, and to where, when a
/// signal ends the program: the offset right after the last key taken from
/// the regular file open as fd. Safe at any moment.
void note_script_position(int fd, long long offset);

}  // namespace orvi
