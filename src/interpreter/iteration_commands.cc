#include "core/messages.h"
#include "interpreter/commands.h"

namespace orvi {

namespace {
constexpr int DEFAULT_PASSES = 32766;
}

// n< opens the one iteration with n passes whatever the sign (32766 without
// an argument). A count of 0 leaves no iteration open. The count is a 16-bit
// number like the argument it comes from: 40000 wraps to -25536, and
// counting that down to 0 through the wrap-around takes 40000 passes.
Step open_iteration(Editor& editor) {
  if (editor.iteration_count != 0) {
    editor.console.print_error(PUSH_DOWN_OVERFLOW);
    return Step::abandon;
  }
  editor.iteration_count = editor.argument.arg_given ? editor.argument.value : DEFAULT_PASSES;
  editor.iteration_uncounted = !editor.argument.arg_given;
  editor.iteration_pass_ended = false;
  return Step::proceed;
}

// > ends a pass; while passes remain, execution goes back to the character
// after the nearest "<" before it, wherever that "<" stands.
Step close_iteration(Editor& editor) {
  if (editor.iteration_count == 0) {
    editor.console.print_error(NOT_IN_ITERATION);
    return Step::abandon;
  }
  editor.iteration_count = wrap16(editor.iteration_count - 1);
  editor.iteration_pass_ended = true;
  if (editor.iteration_count != 0) {
    CommandBuffer& cmd = editor.command;
    while (cmd.command_pos > 0 && cmd.at(cmd.command_pos) != '<') --cmd.command_pos;
  }
  return Step::proceed;
}

}  // namespace orvi
