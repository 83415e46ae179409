#include <string>
#include <vector>

#include "app/orvi_main.h"
#include "files/finish.h"
#include "platform/signals.h"
#include "platform/standard_keyboards.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  // Without its standard descriptors the program could print into a file
  // it opens: it stops at once, and prints nothing.
  if (!orvi::open_missing_standard_descriptors()) return orvi::EXIT_START_FAILED;
  orvi::ignore_write_signals();
  orvi::install_fault_handlers();
  const bool terminal = orvi::is_terminal(0);
  orvi::TerminalKeyboard terminal_keys(0);
  orvi::ScriptKeyboard script_keys(0);
  orvi::DescriptorSink error_stream(2);
  orvi::Platform platform{orvi::posix_file_system(),
                          terminal ? static_cast<orvi::Keyboard&>(terminal_keys)
                                   : static_cast<orvi::Keyboard&>(script_keys),
                          error_stream, terminal, true};
  const std::vector<std::string> args(argv, argv + argc);
  const int status = orvi::orvi_main(args, platform);
  orvi::give_back_unread_keys();
  return status;
}
