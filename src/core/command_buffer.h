#pragma once

#include "core/limits.h"

namespace orvi {

/// One command string as typed. The typed characters occupy positions 1 to
/// command_length; position 0 and every position after command_length hold
/// ESC, and position COMMAND_SIZE - 1 always does, so every scan for a
/// terminating ESC ends inside the buffer.
struct CommandBuffer {
  unsigned char command[COMMAND_SIZE];
  int command_length = 0;
  int command_pos = 0;

  CommandBuffer() { clear(); }

  /// Fills every position with ESC and empties the string.
  void clear();

  /// The character at position pos; ESC outside the buffer.
  unsigned char at(int pos) const { return (pos >= 0 && pos < COMMAND_SIZE) ? command[pos] : ESC; }

  /// The position of the first ESC at or after pos.
  int find_esc(int pos) const;
};

/// The numeric argument in front of a command, read anew for each command.
struct Argument {
  int arg = 1;             ///< sign times value, wrapped to 16 bits
  int value = 1;           ///< the magnitude before the sign, wrapped to 16 bits
  bool arg_given = false;  ///< digits, ".", "B" or "Z" were given
};

}  // namespace orvi
