/*
 * Keeps one editor with its scripted keyboard, captured console and page files in a temporary
 * directory, so that a test can drive it whole through run() or one command string at a time
 * through execute(). Console output gathers in sink_ across calls, and transcript() and output()
 * flush before they read. run_program instead starts the whole program on a keyboard and output of
 * its own, inside a ScopedChdir.
 */
#include "support/editor_harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>

#include "app/orvi_main.h"
#include "support/editor_state.h"
#include "support/key_notation.h"

namespace orvi_test {

// The initialisers follow the header's declaration order, which matters: the console refers to the
// keyboard and sink_, and the editor to the console and the pages.
EditorHarness::EditorHarness(const std::string& input_contents, const std::string& keys)
    : keyboard_(std::make_unique<ScriptedKeyboard>(esc(keys))),
      console_(std::make_unique<orvi::Console>(*keyboard_, sink_)),
      pages_(std::make_unique<orvi::Pages>()),
      editor_(std::make_unique<orvi::Editor>(*console_, *pages_)) {
  write_file(dir_.file("input.txt"), input_contents);
  orvi::FileSystem& fs = orvi::posix_file_system();
  pages_->input.fs = &fs;
  pages_->input.fd = fs.open_read(dir_.file("input.txt"));
  pages_->output.fs = &fs;
  pages_->output.fd =
      ::open(dir_.file("output.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (pages_->input.fd < 0 || pages_->output.fd < 0) throw std::runtime_error("harness files");
}

EditorHarness::~EditorHarness() {
  console_->flush();
  ::close(pages_->input.fd);
  ::close(pages_->output.fd);
}

orvi::EditOutcome EditorHarness::run(const std::string& keys, bool dollar_is_esc) {
  keyboard_ = std::make_unique<ScriptedKeyboard>(dollar_is_esc ? esc(keys) : keys);
  // The console refers to the keyboard: rebuild it around the new keys,
  // keeping what it has collected.
  console_->flush();
  auto console = std::make_unique<orvi::Console>(*keyboard_, sink_);
  // The new console must know what was typed last, because how an LF shows depends on the
  // character before it.
  console->last_typed = console_->last_typed;
  console_ = std::move(console);
  auto editor = std::make_unique<orvi::Editor>(*console_, *pages_);
  // Only the buffer moves to the new editor; other state set through editor(), such as line_ends,
  // does not carry over to this run.
  editor->buffer = editor_->buffer;
  editor_ = std::move(editor);
  return orvi::run_editor(*editor_);
}

void EditorHarness::read_first_page() {
  orvi::read_page(editor_->buffer, *pages_, *console_);
  // Pointer and line_ends are set after read_page, since the line-end style is taken from the
  // input once the page is read.
  editor_->buffer.pointer = 0;
  editor_->line_ends = pages_->input.line_ends;
}

orvi::Step EditorHarness::execute(const std::string& command, bool dollar_is_esc) {
  // Keyboard, console and buffer stay as the last call left them, so successive strings act like
  // one session.
  return execute_string(*editor_, dollar_is_esc ? esc(command) : command);
}

void EditorHarness::set_buffer(const std::string& text, int pointer) {
  load_text(editor_->buffer, text, pointer);
}

std::string EditorHarness::buffer() const { return text_of(editor_->buffer); }

std::string EditorHarness::transcript() {
  console_->flush();
  return sink_.text;
}

std::string EditorHarness::output() {
  pages_->output.flush();
  return read_file(dir_.file("output.txt"));
}

int run_program(const std::vector<std::string>& args, const std::string& keys,
                const std::string& cwd, std::string* transcript, orvi::FileSystem* fs) {
  // Relative names in args resolve against cwd; the old directory comes back on return or on an
  // exception.
  ScopedChdir chdir(cwd);
  ScriptedKeyboard keyboard(esc(keys));
  CapturedOutput output;
  orvi::Platform platform{fs != nullptr ? *fs : orvi::posix_file_system(), keyboard, output, false,
                          false};
  const int status = orvi::orvi_main(args, platform);
  if (transcript != nullptr) *transcript = output.text;
  return status;
}

ScopedChdir::ScopedChdir(const std::string& dir) {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) == nullptr) throw std::runtime_error("getcwd");
  // getcwd gives an absolute path, so the way back works wherever the code in between has moved.
  old_ = buf;
  if (::chdir(dir.c_str()) != 0) throw std::runtime_error("chdir " + dir);
}

ScopedChdir::~ScopedChdir() {
  if (::chdir(old_.c_str()) != 0) {
    // Nothing more can be done in a destructor.
  }
}

}  // namespace orvi_test
