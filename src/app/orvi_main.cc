#include "app/orvi_main.h"

#include <memory>

#include "app/information.h"
#include "console/console.h"
#include "core/exit_status.h"
#include "core/messages.h"
#include "core/version.h"
#include "files/edit.h"
#include "files/file_names.h"
#include "files/finish.h"
#include "files/hang_up.h"
#include "interpreter/command_loop.h"

namespace orvi {

namespace {

int start_error(Console& console, const std::string& message) {
  console.print(message);
  return EXIT_START_FAILED;
}

// The refusal's message, then the line that tells why.
int start_failed(Console& console, OpenResult result, const Edit& edit) {
  const std::string message = result == OpenResult::input_not_found
                                  ? quote(FILE_NOT_FOUND, edit.names.input_name)
                                  : quote(FILE_NOT_CREATED, edit.names.output_name);
  return start_error(console, message + edit.reason.line());
}

// What a signal that abandons the edit deletes: a copy of the output's
// name and identity.
OutputToDelete output_to_delete(const Edit& edit) {
  OutputToDelete output;
  output.directory = edit.directory;
  output.name = edit.output_entry;
  output.device = edit.output_status.device;
  output.inode = edit.output_status.inode;
  return output;
}

// With keys from a script no one has read the messages: an edit that
// finished well, but in which a command string failed, says so to its
// caller. At a terminal the user has seen them.
int finished_status(int status, const Console& console) {
  if (status != EXIT_DONE || console.keys_from_terminal() || !console.string_failed()) {
    return status;
  }
  return EXIT_STRING_FAILED;
}

// The edit from the opening of its files to its finish; the files stay
// open (and locked) for the caller to close.
int run_edit(Edit& edit, Host& host, Editor& editor) {
  Console& console = editor.console;
  edit.host = &host;
  // Opening the input may wait (a FIFO waits for its writer): it is done
  // with the banner out and the signals free.
  console.flush();
  OpenResult opened = open_input(edit);
  if (opened != OpenResult::opened) return start_failed(console, opened, edit);
  {
    // The signals are held while the output is made, so that the handler
    // is in place from the moment the output exists and never deletes a
    // file that was not made for this edit.
    const SignalsHeld held(host);
    opened = open_output(edit, console);
    if (opened != OpenResult::opened) return start_failed(console, opened, edit);
    host.abandon_on_signal(output_to_delete(edit));
  }

  RawTerminal raw(host);
  const EditOutcome outcome = run_editor(editor);
  // The keys ended at a terminal, or a hang-up came while one was
  // awaited: the work is kept, and the program ends there.
  if (outcome == EditOutcome::input_ended) act_on_hang_up(editor.buffer, edit, console);

  // What may wait on another program without end (a console held up, an
  // output that is a pipe) is done before the signals are held: a signal
  // until then abandons the edit. From there on the finish runs to its end
  // with the signals held.
  console.flush();
  if (outcome == EditOutcome::ended) edit.output.flush(edit.fs);
  SignalsHeld held(host);
  held.keep_until_exit();
  raw.restore();
  switch (outcome) {
    case EditOutcome::ended:
      return finished_status(finish_edit(edit, console), console);
    case EditOutcome::quit:
      abandon_edit(edit);
      return EXIT_DONE;
    case EditOutcome::input_ended:
      abandon_edit(edit);
      return EXIT_START_FAILED;
  }
  return EXIT_DONE;
}

// Everything one edit holds; its buffers have fixed sizes.
struct Session {
  Session(FileSystem& fs, const ShownNames& names, Console& console)
      : edit(fs, names), editor(console, edit) {}
  Edit edit;
  Editor editor;
};

}  // namespace

int orvi_main(const std::vector<std::string>& args, const Platform& platform) {
  // --help and --version write to standard output only, and open nothing.
  const std::string information = information_text(args);
  if (!information.empty()) {
    return write_all(platform.fs, 1, information.data(), information.size()) ? EXIT_DONE
                                                                             : EXIT_START_FAILED;
  }
  Console console(platform.keyboard, platform.console_output, platform.console_terminal);
  console.print(BANNER);
  if (args.size() < 2) return start_error(console, NO_FILE_FOR_INPUT);
  if (args.size() > 2) {
    return start_error(console, quote(WHAT_DOES_IT_MEAN, in_capitals(args[2])));
  }
  auto session = std::make_unique<Session>(platform.fs, build_shown_names(args[1]), console);
  const int status = run_edit(session->edit, platform.host, session->editor);
  close_edit(session->edit);
  return status;
}

}  // namespace orvi
