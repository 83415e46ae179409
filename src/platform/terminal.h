#pragma once

namespace orvi {

/// True when fd is a terminal.
bool is_terminal(int fd);

/// Puts the terminal on fd into raw mode: no echo, no line editing, Enter
/// arrives as 13, every control key but Ctrl-C arrives as a key, output
/// processing stays on. The old settings are saved first; restore_terminal
/// brings them back. Returns false (changing nothing) if fd is no terminal.
bool enter_raw_mode(int fd);

/// Brings back the settings saved by enter_raw_mode; does nothing when raw
/// mode is not on. Safe to call from a signal handler and more than once.
void restore_terminal();

}  // namespace orvi
