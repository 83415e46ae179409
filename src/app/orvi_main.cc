#include "app/orvi_main.h"

#include <memory>

#include "console/console.h"
#include "core/messages.h"
#include "core/version.h"
#include "files/edit_files.h"
#include "files/file_names.h"
#include "files/finish.h"
#include "interpreter/command_loop.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace orvi {

namespace {

int start_error(Console& console, const std::string& message) {
  console.print(message.data(), message.size());
  return EXIT_START_FAILED;
}

// Everything one edit holds; its buffers have fixed sizes.
struct Session {
  explicit Session(Console& console) : editor(console, pages) {}
  Pages pages;
  Editor editor;
};

}  // namespace

int orvi_main(const std::vector<std::string>& args, Platform& platform) {
  Console console(platform.keyboard, platform.console_output);
  console.print(BANNER);
  if (args.size() < 2) return start_error(console, NO_FILE_FOR_INPUT);
  if (args.size() > 2) {
    return start_error(console, quote(WHAT_DOES_IT_MEAN, in_capitals(args[2])));
  }
  const ShownNames names = build_shown_names(args[1]);
  auto session = std::make_unique<Session>(console);
  EditFiles files;

  // The signals are held while the output is made, so that the handler is
  // in place from the moment the output exists and never deletes a file
  // that was not made for this edit.
  if (platform.handle_signals) hold_interrupt_signals();
  switch (open_edit_files(platform.fs, names, &files, &session->pages)) {
    case OpenResult::input_not_found:
      if (platform.handle_signals) release_interrupt_signals();
      return start_error(console, quote(FILE_NOT_FOUND, names.input_name));
    case OpenResult::output_not_created:
      if (platform.handle_signals) release_interrupt_signals();
      return start_error(console, quote(FILE_NOT_CREATED, names.output_name));
    case OpenResult::opened:
      break;
  }
  const bool delete_on_abandon = !files.output_given || files.output_is_regular;
  if (platform.handle_signals) {
    install_interrupt_handler(delete_on_abandon ? files.output_path.c_str() : nullptr);
    release_interrupt_signals();
  }
  if (platform.raw_terminal) enter_raw_mode(0);

  const EditOutcome outcome = run_editor(session->editor);

  // From here on the finish runs to its end: the signals stay held.
  if (platform.handle_signals) hold_interrupt_signals();
  console.flush();
  if (platform.raw_terminal) restore_terminal();
  switch (outcome) {
    case EditOutcome::ended:
      return finish_edit(platform.fs, files, session->pages, console);
    case EditOutcome::quit:
      abandon_files(platform.fs, files, session->pages);
      return EXIT_DONE;
    case EditOutcome::input_ended:
      abandon_files(platform.fs, files, session->pages);
      return EXIT_START_FAILED;
  }
  return EXIT_DONE;
}

}  // namespace orvi
