/*
 * Runs the editor inside the test process, fed by scripted keys, with its console output collected
 * in memory. The harness builds a console, an edit and an editor on top of one another over files
 * in its own directory, and its methods either run the whole command loop or act on the editor's
 * state directly. What was shown or written is flushed before it is handed back, so tests see all
 * of it. A separate function runs the complete program once in a chosen directory.
 */
#include "support/editor_harness.h"

#include <unistd.h>

#include <climits>
#include <stdexcept>

#include "app/orvi_main.h"
#include "core/limits.h"
#include "files/file_names.h"
#include "support/editor_state.h"
#include "support/in_process_host.h"
#include "support/key_notation.h"

namespace orvi_test {

// Members are built in the order the class declares them, so the directory, keyboard and sink
// exist before the objects that use them. The input file is written before it is opened.
EditorHarness::EditorHarness(const std::string& input_contents, orvi::FileSystem& fs)
    : console_(std::make_unique<orvi::Console>(keyboard_, sink_)),
      edit_(std::make_unique<orvi::Edit>(
          fs, orvi::build_shown_names(dir_.file("output.txt") + "=" + dir_.file("input.txt")))),
      editor_(std::make_unique<orvi::Editor>(*console_, *edit_)) {
  write_file(dir_.file("input.txt"), input_contents);
  // The output is opened only once the input is. A throw here means the destructor does not run.
  if (orvi::open_input(*edit_) != orvi::OpenResult::opened ||
      orvi::open_output(*edit_, *console_) != orvi::OpenResult::opened) {
    throw std::runtime_error("harness files");
  }
}

// The flush and the close come while every member still exists; afterwards the editor is destroyed
// before the edit and console it was built on.
EditorHarness::~EditorHarness() {
  console_->flush();
  orvi::close_edit(*edit_);
}

orvi::EditOutcome EditorHarness::run(const std::string& keys, bool dollar_is_esc) {
  keyboard_.add_keys(dollar_is_esc ? esc(keys) : keys);
  return orvi::run_editor(*editor_);
}

void EditorHarness::read_first_page() { orvi::start_editing(*editor_); }

orvi::Step EditorHarness::execute(const std::string& command, bool dollar_is_esc) {
  return execute_string(*editor_, dollar_is_esc ? esc(command) : command);
}

// The flush has to come before the erase: only then is the "$" the last character of the sink's
// text, which "ab$" shows by becoming "ab".
void EditorHarness::echo_esc() {
  console_->type_char(orvi::ESC);
  console_->flush();
  sink_.text.erase(sink_.text.size() - 1);
}

void EditorHarness::set_buffer(const std::string& text, int pointer) {
  load_text(editor_->buffer, text, pointer);
}

std::string EditorHarness::buffer() const { return text_of(editor_->buffer); }

std::string EditorHarness::transcript() {
  console_->flush();
  return sink_.text;
}

// The flush goes through the edit's own file system, so with a fault file system it is counted and
// can fail like other calls.
std::string EditorHarness::output() {
  edit_->output.flush(edit_->fs);
  return read_file(dir_.file("output.txt"));
}

// The directory change is declared first and so undone last, after the keyboard, output and host
// are gone.
int run_program(const std::vector<std::string>& args, const std::string& keys,
                const std::string& cwd, std::string* transcript, orvi::FileSystem* fs) {
  ScopedChdir chdir(cwd);
  ScriptedKeyboard keyboard(esc(keys));
  CapturedOutput output;
  InProcessHost host;
  const orvi::Platform platform{fs != nullptr ? *fs : orvi::posix_file_system(), keyboard, output,
                                host};
  const int status = orvi::orvi_main(args, platform);
  if (transcript != nullptr) *transcript = output.text;
  return status;
}

// The old directory is noted before the change. When either step fails the constructor throws,
// with the working directory unchanged.
ScopedChdir::ScopedChdir(const std::string& dir) {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) == nullptr) throw std::runtime_error("getcwd");
  old_ = buf;
  if (::chdir(dir.c_str()) != 0) throw std::runtime_error("chdir " + dir);
}

ScopedChdir::~ScopedChdir() {
  if (::chdir(old_.c_str()) != 0) {
    // Nothing more can be done in a destructor.
  }
}

}  // namespace orvi_test
