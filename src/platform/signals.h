#pragma once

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

/// From now on the three signals abandon the edit: the terminal is
/// restored, output_path (when not null) is deleted and the program exits
/// with status 0. output_path must stay valid until the program exits.
void install_interrupt_handler(const char* output_path);

}  // namespace orvi
