#pragma once

#include "console/console.h"
#include "core/command_buffer.h"
#include "core/text_buffer.h"
#include "files/edit.h"

namespace orvi {

struct Command;
struct Editor;

enum class Step;

/// Looks at the editor after each command of a command string; the fuzz
/// driver checks the editor's invariants through it.
class CommandWatcher {
 public:
  virtual ~CommandWatcher() = default;
  /// Called after every command, whether it continued, abandoned or ended
  /// the edit: command is its row of the command table (null when its
  /// letters name no command), command_char_pos the position of its first
  /// letter and step how it ended.
  virtual void after_command(const Editor& editor, const Command* command, int command_char_pos,
                             Step step) = 0;
};

/// Everything a command works on. Tests build a fresh one for every case.
struct Editor {
  Editor(Console& c, Edit& e) : console(c), edit(e) {}

  TextBuffer buffer;
  CommandBuffer command;
  Argument argument;
  /// Passes still to run of the one open iteration; 0 when none is open.
  int iteration_count = 0;
  /// The open iteration was opened without a count (repeat until done),
  /// and at least one of its passes has ended.
  bool iteration_uncounted = false;
  bool iteration_pass_ended = false;
  Console& console;
  /// The files the pages move between, and the style typed line ends
  /// take in the text (edit.line_ends()).
  Edit& edit;
  /// Told about every command when set; nothing else uses it.
  CommandWatcher* watcher = nullptr;
};

/// How a command handler ends.
enum class Step {
  proceed,   ///< go on with the next character of the command string
  abandon,   ///< its message is printed; prompt again
  end_edit,  ///< EX or EF
  quit,      ///< ^C: abandon the whole edit
};

/// A command handler. On entry command_pos is at the command's last letter
/// (the second letter for a command of two); a handler that reads text
/// arguments leaves command_pos at the last character it consumed.
using CommandHandler = Step (*)(Editor&);

}  // namespace orvi
