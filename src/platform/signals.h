#pragma once

#include <sys/types.h>

#include <string>

namespace orvi {

/// Descriptors 0, 1 and 2 that are closed are opened on /dev/null, so that
/// no file the editor opens can take their place. Returns false when one of
/// them is closed and /dev/null cannot be opened: the editor must then stop
/// at once, printing nothing, as any text it printed could land in a file.
bool open_missing_standard_descriptors();

/// True when `signal` is ignored (SIG_IGN). Before the editor sets a
/// signal's handler, that is how the program started.
bool signal_ignored(int signal);

/// Raises `signal` as if it had no handler: its default action is taken,
/// also where the signal is held now (as in its own handler). Returns when
/// that action does (a stop, once the editor goes on), with the handler
/// and the held signals as they were. Safe in a signal handler.
void raise_by_default_action(int signal);

/// SIGPIPE and SIGXFSZ are ignored: a console that has gone away does not
/// stop an edit, and a write beyond the file-size limit fails (an output
/// error) instead of ending the program with a partial output.
void ignore_write_signals();

/// The signals of a fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS,
/// SIGABRT), however raised, restore the terminal, give a script's keys
/// back and are raised again with their default action, dumping no core;
/// the output stays for salvage. Their handler runs on a stack of its own,
/// so a stack overflow is one of them.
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
/// not taken from a script are given back, and the program ends by the
/// signal, dumping no core; the interrupt key (SIGINT when
/// `keys_from_terminal`) ends it with status 0. A hang-up (SIGHUP, and
/// SIGTERM when `keys_from_terminal`) is only noted (pending_hang_up): the
/// program keeps the work, then calls end_by_hang_up. A signal that was
/// ignored when the program started (SIGHUP under nohup, SIGINT in a
/// background job) stays ignored. The handler works on its own copy of
/// `output`, which lives until the program exits. Call it with the signals
/// held, once.
void install_interrupt_handler(const OutputToDelete& output, bool keys_from_terminal);

/// The signal of a hang-up that came, or 0.
int pending_hang_up();
/// The terminal's keyboard ended or failed: a hang-up, as SIGHUP is.
void note_keyboard_hang_up();
/// The edit is being finished (EX or EF has begun): a hang-up is held
/// until the program exits, and the replacement goes ahead.
void hold_hang_up();
/// The work is being kept after a hang-up: further hang-ups are held, and
/// any other signal that ends the program deletes nothing.
void begin_keeping_work();
/// Ends the program after the work was kept: the terminal restored, a
/// script's keys given back, and the hang-up's signal raised again (SIGHUP
/// when the keyboard ended); where that signal was ignored at the start,
/// status 1.
[[noreturn]] void end_by_hang_up();

/// Tells the handlers that the progress line is shown on the terminal open
/// as fd, or, with -1, that it is not: a signal that ends the program, a
/// fault's too, and the end after a hang-up first erase a line still shown
/// (while the editor is that terminal's foreground). Safe at any moment.
void note_progress_line(int fd);

/// Tells the handlers which script to set back, and to where, when a
/// signal ends the program: the offset right after the last key taken from
/// the regular file open as fd. Safe at any moment.
void note_script_position(int fd, long long offset);

}  // namespace orvi
