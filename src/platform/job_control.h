#pragma once

#include "platform/keyboard.h"

namespace orvi {

/// Job control for an editor whose keyboard is the terminal on fd. Called
/// once, before raw mode is first set. ^Z becomes the suspend key when the
/// editor runs as a job of a job-control shell: SIGTSTP is not ignored and
/// the process group is not orphaned (the parent is in the same session and
/// in another process group). From then on SIGTSTP (unless ignored at
/// start), SIGTTIN and SIGTTOU (unless ignored) put the terminal's saved
/// settings back and stop the editor; when it goes on (SIGCONT after any
/// stop, SIGSTOP included, or at once where the system discards the stop)
/// raw mode is set again, in the foreground only. A key read in the
/// background stops the editor (SIGTTIN) until it is in the foreground.
void start_job_control(int fd);

/// True when ^Z is the suspend key (see start_job_control).
bool suspend_key_on();

/// Waits for the next byte from the terminal on fd and returns it (0-255),
/// -1 on a hang-up, end of input or a read error, or RESUMED_AFTER_STOP.
/// A stop and continue before the wait began (during a command) gives
/// nothing.
int read_terminal_key(int fd);

}  // namespace orvi
