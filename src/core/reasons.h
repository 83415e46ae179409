#pragma once

#include <string>

// Why the start or the finish was refused: the line after "?FNF", "?FNC"
// and the finish's "?OUT ..., file not replaced" and "?INP ..., file not
// replaced" is "[" + the reason + "]\n". A reason is the system's own
// description of the failure, or, where those words would mislead, one of
// the editor's own below, each written once.
namespace orvi {

/// A plain-form input that is a device, a FIFO or a socket.
inline constexpr char NOT_A_REGULAR_FILE[] = "Not a regular file";
/// A start refused by a lock another running edit holds, or by a name that
/// another edit changed meanwhile.
inline constexpr char IN_USE_BY_ANOTHER_EDIT[] = "In use by another edit";
/// An output named in the "=" form that is a FIFO nobody reads.
inline constexpr char FIFO_WITH_NO_READER[] = "A FIFO with no reader";
/// The input was rewritten, or its name given to another file, during the
/// edit.
inline constexpr char CHANGED_BY_ANOTHER_PROGRAM[] = "Changed by another program";
/// The output's name no longer is the file the edit wrote.
inline constexpr char OUTPUT_NAME_TAKEN_OVER[] = "The output's name was taken over";
/// The old contents could not be kept under the backup name; its cause
/// follows after a colon when there is one.
inline constexpr char NO_BACKUP_COULD_BE_MADE[] = "No backup could be made";
/// The output names the input file itself.
inline constexpr char OUTPUT_IS_THE_INPUT[] = "The output is the input";

/// The C library's description of the system error `error`, as it reads
/// in the C locale whatever locale the user has ("No such file or
/// directory").
std::string system_reason(int error);

/// "No backup could be made", with `cause` after a colon when it is not
/// empty.
std::string no_backup_reason(const std::string& cause);

/// The reason for a missing input that the user may have meant as a new
/// file: the system's description, then the command that starts one, with
/// the argument in single quotes for the shell ("orvi 'it'\''s.txt=/dev/null'").
std::string new_file_reason(const std::string& argument);

/// True when the text shows on a terminal exactly as it is: well-formed
/// UTF-8 with no control character (none below 32, no 127, no encoded C1
/// control).
bool prints_as_it_is(const std::string& text);

/// The first reason of its kind, kept when its failure happens: later
/// failures, which often follow from the first, do not replace it.
class Reason {
 public:
  /// Keeps `why` unless a reason is kept already.
  void keep(const std::string& why) {
    if (text_.empty()) text_ = why;
  }
  /// Keeps the system's description of `error`.
  void keep_error(int error) {
    if (text_.empty()) keep(system_reason(error));
  }
  bool known() const { return !text_.empty(); }
  const std::string& text() const { return text_; }
  /// The line that tells it: "[" + the reason + "]\n", or "" when none is
  /// known.
  std::string line() const { return known() ? "[" + text_ + "]\n" : std::string(); }

 private:
  std::string text_;
};

}  // namespace orvi
