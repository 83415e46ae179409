#pragma once

namespace orvi {

/// True when fd is a terminal.
bool is_terminal(int fd);

/// True when the editor's process group is the foreground group of the
/// terminal on fd, or when that terminal is not the controlling one: only
/// then is the terminal's mode changed. Safe in a signal handler.
bool in_foreground(int fd);

/// Saves the settings of the terminal on fd and, from them, puts it into
/// raw mode: no echo, no line editing, Enter arrives as 13, every control
/// key but Ctrl-C (and ^Z when `suspend_key`) arrives as a key, output
/// processing stays on. Raw mode is then wanted until restore_terminal: it
/// is set only while the editor is in the foreground (see raw_mode_again).
/// Returns false (changing nothing) if fd is no terminal.
bool enter_raw_mode(int fd, bool suspend_key);

/// Brings back the settings saved by enter_raw_mode, and raw mode is no
/// longer wanted; does nothing when raw mode is not on, and leaves a
/// terminal that another process group holds as that group set it. Safe to
/// call from a signal handler and more than once.
void restore_terminal();

/// The editor is about to stop: the saved settings come back, as
/// restore_terminal brings them, but raw mode is still wanted. Safe in a
/// signal handler.
void leave_raw_mode_for_stop();

/// The editor goes on after a stop: raw mode, made from the saved settings,
/// is set again if it is wanted and the editor is in the foreground. True
/// when it was set. Keys typed meanwhile are kept. Safe in a signal handler.
bool raw_mode_again();

}  // namespace orvi
