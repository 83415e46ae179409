#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "files/edit.h"
#include "interpreter/command_loop.h"
#include "interpreter/editor.h"
#include "platform/file_system.h"
#include "support/captured_output.h"
#include "support/scripted_keyboard.h"
#include "support/temp_dir.h"

namespace orvi_test {

/// A fresh editor on an input file with the given contents, in its own
/// temporary directory, with scripted keys and a captured console. Its
/// edit is opened as the program opens one of the form
/// "output.txt=input.txt", through `fs`. Nothing is read until a method
/// asks for it.
class EditorHarness {
 public:
  explicit EditorHarness(const std::string& input_contents,
                         orvi::FileSystem& fs = orvi::posix_file_system());
  ~EditorHarness();

  /// Runs run_editor (which reads the first page) with these keys after
  /// any left, until the edit ends or the keys run out. Keys use "$" for
  /// ESC when `dollar_is_esc`.
  orvi::EditOutcome run(const std::string& keys, bool dollar_is_esc = true);

  /// Reads the first page, as run_editor does, without running commands.
  void read_first_page();
  /// Executes one command string (with "$" for ESC) on the current state,
  /// as the command loop would after read_command.
  orvi::Step execute(const std::string& command, bool dollar_is_esc = true);
  /// Shows an ESC as the echo of a typed string does ("$"), and leaves it
  /// out of the transcript: the console is then as read_command leaves it.
  void echo_esc();

  /// Sets the buffer's contents and pointer directly.
  void set_buffer(const std::string& text, int pointer);
  std::string buffer() const;
  int pointer() const { return editor_->buffer.pointer; }
  int z() const { return editor_->buffer.z; }

  /// The console output so far (flushed).
  std::string transcript();
  /// What the output file holds so far (the output is flushed first).
  std::string output();

  orvi::Editor& editor() { return *editor_; }
  orvi::Console& console() { return *console_; }
  orvi::Edit& edit() { return *edit_; }
  ScriptedKeyboard& keyboard() { return keyboard_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  ScriptedKeyboard keyboard_;
  CapturedOutput sink_;
  std::unique_ptr<orvi::Console> console_;
  std::unique_ptr<orvi::Edit> edit_;
  std::unique_ptr<orvi::Editor> editor_;
};

/// Runs the whole program in-process (no signals, no terminal) with the
/// given arguments and keys ("$" for ESC), in directory `cwd`, and returns
/// its exit status; *transcript gets the console output.
int run_program(const std::vector<std::string>& args, const std::string& keys,
                const std::string& cwd, std::string* transcript, orvi::FileSystem* fs = nullptr);

/// Changes the working directory for its lifetime.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();

 private:
  std::string old_;
};

}  // namespace orvi_test
