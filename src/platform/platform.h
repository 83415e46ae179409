#pragma once

#include "platform/console_output.h"
#include "platform/console_terminal.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace orvi {

/// What the program runs on: the real system's parts in main, a test's
/// own when the program runs in-process.
struct Platform {
  FileSystem& fs;
  Keyboard& keyboard;
  OutputSink& console_output;
  Host& host;
  /// Where the console shows and its clock; by default no terminal, as for
  /// a transcript.
  ConsoleTerminal& console_terminal = no_console_terminal();
};

}  // namespace orvi
