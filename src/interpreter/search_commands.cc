#include <algorithm>
#include <string>

#include "core/messages.h"
#include "interpreter/commands.h"
#include "interpreter/search.h"

namespace orvi {

namespace {

using Search = void (*)(Editor&);

bool search_arg_ok(Editor& editor) {
  if (editor.argument.arg >= 1) return true;
  editor.console.print(ILLEGAL_SEARCH_ARG);
  return false;
}

// The string is shown as a C string: a NUL in it (a typed ^@) ends it.
Step search_failure(Editor& editor, int start, int end) {
  const char* s = reinterpret_cast<const char*>(editor.command.command + start);
  const std::string message =
      quote(SEARCH_FAILURE, std::string(s, std::find(s, s + (end - start), '\0')));
  editor.console.print(message.data(), message.size());
  return Step::abandon;
}

// nS and nN: each search starts one after the start of the previous match,
// so matches may overlap; the pointer ends after the last match.
Step search_command(Editor& editor, Search search) {
  if (!search_arg_ok(editor)) return Step::abandon;
  CommandBuffer& cmd = editor.command;
  const int start = ++cmd.command_pos;
  const int end = cmd.find_esc(start);
  if (end == start) return Step::proceed;  // empty string: nothing searched
  for (int n = editor.argument.arg; n > 0; --n) {
    cmd.command_pos = start;
    search(editor);
    if (editor.buffer.pointer == 0) {
      cmd.command_pos = end;
      return search_failure(editor, start, end);
    }
  }
  cmd.command_pos = end;
  editor.buffer.pointer += end - start - 1;
  return Step::proceed;
}

// nFS and nFN: each match is replaced and the next search starts right
// after the replacement, so a replacement is never searched again.
Step replace_command(Editor& editor, Search search) {
  if (!search_arg_ok(editor)) return Step::abandon;
  CommandBuffer& cmd = editor.command;
  const int start = ++cmd.command_pos;
  const int end = cmd.find_esc(start);
  const int replacement = end + 1;
  const int replacement_end = cmd.find_esc(replacement);
  if (end == start) {
    cmd.command_pos = replacement_end;
    return Step::proceed;
  }
  const int length = end - start;
  const int replacement_length = replacement_end - replacement;
  TextBuffer& b = editor.buffer;
  for (int n = editor.argument.arg; n > 0; --n) {
    cmd.command_pos = start;
    search(editor);
    const int k = b.pointer;
    if (k == 0) {
      cmd.command_pos = replacement_end;
      return search_failure(editor, start, end);
    }
    if (b.z - length + replacement_length > BUFFER_SIZE) {
      b.pointer = k + length - 1;
      cmd.command_pos = replacement_end;
      editor.console.print(BUFFER_FULL);
      return Step::abandon;
    }
    delete_characters(b, k - 1, k - 1 + length);
    b.pointer = k - 1;
    insert_at_pointer(b, cmd.command + replacement, replacement_length);
  }
  cmd.command_pos = replacement_end;
  return Step::proceed;
}

}  // namespace

Step search_page(Editor& editor) { return search_command(editor, search_buffer); }
Step search_on(Editor& editor) { return search_command(editor, search_file); }
Step replace_in_page(Editor& editor) { return replace_command(editor, search_buffer); }
Step replace_on(Editor& editor) { return replace_command(editor, search_file); }

}  // namespace orvi
