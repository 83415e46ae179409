#pragma once

#include <string>

// Every message the editor prints, each written once. An error message is
// "?", three capitals, ", ", its text, a new line and a bell; the start-up
// complaint about extra arguments is the one error of another form.
namespace orvi {

/// A message that quotes something: before, the quoted text, after.
struct QuotedMessage {
  const char* before;
  const char* after;
};

/// The message with `text` quoted in it as the console shows typed
/// characters from a fresh start: control characters in caret form, ESC as
/// "$", well-formed UTF-8 as it is, any other byte by its low seven bits.
/// Typed characters, file names and arguments alike: whatever bytes a name
/// holds, no control byte or escape sequence of it reaches the terminal.
std::string quote(const QuotedMessage& message, const std::string& text);

// Start-up.
inline constexpr char NO_FILE_FOR_INPUT[] = "?NFI, No file for input\n\a";
inline constexpr QuotedMessage WHAT_DOES_IT_MEAN = {"? What does '", "' mean ?\n\a"};
inline constexpr QuotedMessage FILE_NOT_FOUND = {"?FNF, File not found '", "'\n\a"};
inline constexpr QuotedMessage FILE_NOT_CREATED = {"?FNC, File not created '", "'\n\a"};

// Pages.
inline constexpr char INPUT_ERROR[] = "?INP, Input error\n\a";
inline constexpr char OUTPUT_ERROR[] = "?OUT, Output error\n\a";
inline constexpr char PAGE_WRITTEN[] = "[Page]\n";
inline constexpr char END_OF_FILE_WRITTEN[] = "[Eof]\n";

// The start and the finish: an output set aside rather than removed or
// renamed over (the name as it is on disk, in its visible form).
inline constexpr QuotedMessage OLD_OUTPUT_KEPT = {"[Old output kept as '", "']\n"};
inline constexpr QuotedMessage OUTPUT_KEPT = {"[Output kept as '", "']\n"};

// The finish.
inline constexpr char OUTPUT_ERROR_NOT_REPLACED[] = "?OUT, Output error, file not replaced\n\a";
inline constexpr char INPUT_ERROR_NOT_REPLACED[] = "?INP, Input error, file not replaced\n\a";

// The command loop, iteration and the page commands.
inline constexpr QuotedMessage ILLEGAL_COMMAND = {"?ILL, Illegal command '", "'\n\a"};
inline constexpr QuotedMessage ILLEGAL_AFTER_E = {"?IEC, Illegal character '", "' after E\n\a"};
inline constexpr char NO_ARG_BEFORE_EQUALS[] = "?NAE, No arg before =\n\a";
inline constexpr char UNTERMINATED_COMMAND[] = "?UTC, Unterminated command\n\a";
inline constexpr char PUSH_DOWN_OVERFLOW[] = "?PDO, Push-down list overflow\n\a";
inline constexpr char NOT_IN_ITERATION[] = "?BNI, Not in iteration\n\a";
inline constexpr char NEGATIVE_PAGE_ARGUMENT[] = "?NPA, Negative page argument\n\a";

// Movement and deletion. "?POP" has two spellings: which one a command
// prints depends on the command and the end of the page it passed.
inline constexpr char POINTER_OFF_PAGE_SMALL[] = "?POP, pointer off page\n\a";
inline constexpr char POINTER_OFF_PAGE_CAPITAL[] = "?POP, Pointer off page\n\a";
inline constexpr char DELETE_TOO_BIG[] = "?DTB, Delete too big\n\a";

// Insertion, search and replace.
inline constexpr char BUFFER_FULL[] = "?FUL, Buffer full\n\a";
inline constexpr char ILLEGAL_INSERT_ARG[] = "?IIA, Illegal insert arg\n\a";
inline constexpr char ILLEGAL_SEARCH_ARG[] = "?ISA, Illegal search arg\n\a";
inline constexpr QuotedMessage SEARCH_FAILURE = {"?SRH, Search failure '", "'\n\a"};

}  // namespace orvi
