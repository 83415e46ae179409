#include <string>
#include <vector>

#include "app/orvi_main.h"
#include "core/exit_status.h"
#include "platform/console_terminal.h"
#include "platform/signals.h"
#include "platform/standard_keyboards.h"
#include "platform/terminal.h"

namespace {

// The program on the real system, with the keyboard given.
int run(const std::vector<std::string>& args, orvi::Keyboard& keyboard, orvi::Host& host) {
  orvi::DescriptorSink error_stream(2);
  orvi::PosixConsoleTerminal console_terminal(2);
  const orvi::Platform platform{orvi::posix_file_system(), keyboard, error_stream, host,
                                console_terminal};
  return orvi::orvi_main(args, platform);
}

}  // namespace

int main(int argc, char** argv) {
  // Without its standard descriptors the program could print into a file
  // it opens: it stops at once, and prints nothing.
  if (!orvi::open_missing_standard_descriptors()) return orvi::EXIT_START_FAILED;
  orvi::ignore_write_signals();
  orvi::install_fault_handlers();
  const std::vector<std::string> args(argv, argv + argc);
  if (orvi::is_terminal(0)) {
    orvi::TerminalKeyboard keyboard(0);
    orvi::PosixHost host(0);
    return run(args, keyboard, host);
  }
  orvi::ScriptKeyboard keyboard(0);
  orvi::PosixHost host(-1);
  const int status = run(args, keyboard, host);
  keyboard.give_back_unread_keys();
  return status;
}
