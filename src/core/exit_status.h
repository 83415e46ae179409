#pragma once

namespace orvi {

/// The statuses the program exits with.
enum ExitStatus {
  EXIT_DONE = 0,            ///< finished, or abandoned with the interrupt key or ^C
  EXIT_START_FAILED = 1,    ///< a start-up error, or the keys ran out
  EXIT_STRING_FAILED = 2,   ///< finished, but with keys from a script a command string failed
  EXIT_NOT_REPLACED = 255,  ///< the output could not be made the new file
};

}  // namespace orvi
