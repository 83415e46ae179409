#include <string>
#include <vector>

#include "app/orvi_main.h"
#include "platform/signals.h"
#include "platform/standard_keyboards.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  orvi::open_missing_standard_descriptors();
  orvi::ignore_broken_pipes();
  const bool terminal = orvi::is_terminal(0);
  orvi::TerminalKeyboard terminal_keys(0);
  orvi::ScriptKeyboard script_keys(0);
  orvi::DescriptorSink error_stream(2);
  orvi::Platform platform{orvi::posix_file_system(),
                          terminal ? static_cast<orvi::Keyboard&>(terminal_keys)
                                   : static_cast<orvi::Keyboard&>(script_keys),
                          error_stream, terminal, true};
  const std::vector<std::string> args(argv, argv + argc);
  return orvi::orvi_main(args, platform);
}
