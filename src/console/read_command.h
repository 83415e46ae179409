#pragma once

#include "console/console.h"
#include "core/command_buffer.h"

namespace orvi {

/// Reads one command string with echo, rubout and ^U, ending when ESC is
/// typed while the last stored key is ESC. A key the string has no room
/// for is refused with a bell, and the string has failed; a function key
/// is refused with a bell too, and stores nothing. On return the string is at
/// positions 1 to command_length, with ESC in every later position. Returns
/// false when the keyboard's input ended before the string was complete.
/// Called after console.begin_command_string(), so that keys the echo's ^O
/// check reads are kept and taken in order.
bool read_command(Console& console, CommandBuffer& command);

}  // namespace orvi
