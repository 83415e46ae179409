#include "app/orvi_main.h"

#include <memory>

#include "app/information.h"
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

int start_failed(Console& console, OpenResult result, const ShownNames& names) {
  if (result == OpenResult::input_not_found) {
    return start_error(console, quote(FILE_NOT_FOUND, names.input_name));
  }
  return start_error(console, quote(FILE_NOT_CREATED, names.output_name));
}

// The edit from the opening of its files to its finish; the files stay
// open (and locked) for the caller to close.
int run_edit(const ShownNames& names, Platform& platform, Console& console, Session& session,
             EditFiles* files) {
  // Opening the input may wait (a FIFO waits for its writer): it is done
  // with the banner out and the signals free.
  console.flush();
  OpenResult opened = open_input(platform.fs, names, files, &session.pages);
  if (opened != OpenResult::opened) return start_failed(console, opened, names);

  // The signals are held while the output is made, so that the handler is
  // in place from the moment the output exists and never deletes a file
  // that was not made for this edit.
  if (platform.handle_signals) hold_interrupt_signals();
  opened = open_output(platform.fs, files, &session.pages, console);
  if (opened != OpenResult::opened) {
    if (platform.handle_signals) release_interrupt_signals();
    return start_failed(console, opened, names);
  }
  if (platform.handle_signals) {
    OutputToDelete output;
    output.directory = files->directory;
    output.name = files->output_entry.c_str();
    output.device = files->output_status.device;
    output.inode = files->output_status.inode;
    install_interrupt_handler(output);
    release_interrupt_signals();
  }
  if (platform.raw_terminal) enter_raw_mode(0);

  const EditOutcome outcome = run_editor(session.editor);

  // What may wait on another program without end (a console held up, an
  // output that is a pipe) is done before the signals are held: a signal
  // until then abandons the edit. From there on the finish runs to its end
  // with the signals held.
  console.flush();
  if (outcome == EditOutcome::ended) session.pages.output.flush();
  if (platform.handle_signals) hold_interrupt_signals();
  if (platform.raw_terminal) restore_terminal();
  switch (outcome) {
    case EditOutcome::ended:
      return finish_edit(platform.fs, *files, session.pages, console);
    case EditOutcome::quit:
      abandon_files(platform.fs, *files, session.pages);
      return EXIT_DONE;
    case EditOutcome::input_ended:
      abandon_files(platform.fs, *files, session.pages);
      return EXIT_START_FAILED;
  }
  return EXIT_DONE;
}

}  // namespace

int orvi_main(const std::vector<std::string>& args, Platform& platform) {
  // --help and --version write to standard output only, and open nothing.
  const std::string information = information_text(args);
  if (!information.empty()) {
    return write_all(platform.fs, 1, information.data(), information.size()) ? EXIT_DONE
                                                                             : EXIT_START_FAILED;
  }
  Console console(platform.keyboard, platform.console_output);
  console.print(BANNER);
  if (args.size() < 2) return start_error(console, NO_FILE_FOR_INPUT);
  if (args.size() > 2) {
    return start_error(console, quote(WHAT_DOES_IT_MEAN, in_capitals(args[2])));
  }
  const ShownNames names = build_shown_names(args[1]);
  auto session = std::make_unique<Session>(console);
  EditFiles files;
  const int status = run_edit(names, platform, console, *session, &files);
  close_edit_files(platform.fs, &files, &session->pages);
  return status;
}

}  // namespace orvi
