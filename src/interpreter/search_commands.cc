#include <string>

#include "core/messages.h"
#include "interpreter/commands.h"
#include "interpreter/search.h"
#include "interpreter/typed_text.h"

namespace orvi {

namespace {

// search_buffer or search_file.
using Search = void (*)(Editor&, SearchString);

void search_page_only(Editor& editor, SearchString string) { search_buffer(editor.buffer, string); }

bool search_arg_ok(Editor& editor) {
  if (editor.argument.arg >= 1) return true;
  editor.console.print_error(ILLEGAL_SEARCH_ARG);
  return false;
}

// The whole string is quoted, a NUL in it (a typed ^@) included. The
// failure that ends an iteration without a count after one of its passes
// has ended is the usual way for it to end (repeat until the text runs
// out): the string has not failed.
Step search_failure(Editor& editor, int start, int end) {
  const char* s = reinterpret_cast<const char*>(editor.command.command + start);
  const std::string message =
      quote(SEARCH_FAILURE, std::string(s, static_cast<std::size_t>(end - start)));
  if (editor.iteration_count != 0 && editor.iteration_uncounted && editor.iteration_pass_ended) {
    editor.console.print(message);
  } else {
    editor.console.print_error(message);
  }
  return Step::abandon;
}

// nS and nN: each search starts one after the start of the previous match,
// so matches may overlap; the pointer ends after the last match. In an LF
// file a typed line end is searched for as one LF.
Step search_command(Editor& editor, Search search) {
  if (!search_arg_ok(editor)) return Step::abandon;
  CommandBuffer& cmd = editor.command;
  const int start = ++cmd.command_pos;
  const int end = cmd.find_esc(start);
  cmd.command_pos = end;
  if (end == start) return Step::proceed;  // empty string: nothing searched
  TypedText string;
  take_typed_text(cmd, start, end, editor.edit.line_ends(), &string);
  for (int n = editor.argument.arg; n > 0; --n) {
    search(editor, {string.bytes, string.length});
    if (editor.buffer.pointer == 0) return search_failure(editor, start, end);
  }
  editor.buffer.pointer += string.length - 1;
  return Step::proceed;
}

// nFS and nFN: each match is replaced and the next search starts right
// after the replacement, so a replacement is never searched again. In an LF
// file a typed line end is searched for and put in as one LF.
Step replace_command(Editor& editor, Search search) {
  if (!search_arg_ok(editor)) return Step::abandon;
  CommandBuffer& cmd = editor.command;
  const int start = ++cmd.command_pos;
  const int end = cmd.find_esc(start);
  const int replacement_start = end + 1;
  const int replacement_end = cmd.find_esc(replacement_start);
  cmd.command_pos = replacement_end;
  if (end == start) return Step::proceed;
  TypedText string;
  TypedText replacement;
  take_typed_text(cmd, start, end, editor.edit.line_ends(), &string);
  take_typed_text(cmd, replacement_start, replacement_end, editor.edit.line_ends(), &replacement);
  const int length = string.length;
  TextBuffer& b = editor.buffer;
  for (int n = editor.argument.arg; n > 0; --n) {
    search(editor, {string.bytes, length});
    const int k = b.pointer;
    if (k == 0) return search_failure(editor, start, end);
    if (b.z - length + replacement.length > BUFFER_SIZE) {
      b.pointer = k + length - 1;
      editor.console.print_error(BUFFER_FULL);
      return Step::abandon;
    }
    delete_characters(b, k - 1, k - 1 + length);
    b.pointer = k - 1;
    insert_at_pointer(b, replacement.bytes, replacement.length);
  }
  return Step::proceed;
}

}  // namespace

Step search_page(Editor& editor) { return search_command(editor, search_page_only); }
Step search_on(Editor& editor) { return search_command(editor, search_file); }
Step replace_in_page(Editor& editor) { return replace_command(editor, search_page_only); }
Step replace_on(Editor& editor) { return replace_command(editor, search_file); }

}  // namespace orvi
