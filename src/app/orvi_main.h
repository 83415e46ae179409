#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/keyboard.h"

namespace orvi {

/// What the program runs on. Tests run it in-process with their own keys,
/// transcript and file system, and without signals or a terminal.
struct Platform {
  FileSystem& fs;
  Keyboard& keyboard;
  OutputSink& console_output;
  bool raw_terminal = false;    ///< put standard input into raw mode
  bool handle_signals = false;  ///< the signals that end a program abandon the edit
};

/// The whole program: the banner, the argument (a file name, or
/// outname=inname), the edit and its finish. Returns the exit status.
int orvi_main(const std::vector<std::string>& args, Platform& platform);

}  // namespace orvi
