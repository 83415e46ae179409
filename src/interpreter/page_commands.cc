#include "core/messages.h"
#include "files/hang_up.h"
#include "files/pages.h"
#include "interpreter/commands.h"

namespace orvi {

// nA appends n pages; 0 or a negative argument appends none.
Step append_pages(Editor& editor) {
  int n = editor.argument.arg;
  while (n > 0) {
    --n;
    read_page(editor.buffer, editor.edit, editor.console);
  }
  return Step::proceed;
}

// nP writes n pages, stopping early once the buffer is empty.
Step write_pages(Editor& editor) {
  int n = editor.argument.arg;
  if (n < 1) {
    editor.console.print_error(NEGATIVE_PAGE_ARGUMENT);
    return Step::abandon;
  }
  for (; n > 0 && editor.buffer.z != 0; --n) {
    write_page(editor.buffer, editor.edit, editor.console);
  }
  return Step::proceed;
}

// EX copies the buffer and the rest of the input to the output; EF leaves
// both out. A buffer emptied before the end of the input (its page deleted)
// does not end the copy: the next page is read and the copy goes on, so
// only that page's text is gone. On return the buffer is empty and the
// input at its end.
Step end_copying_rest(Editor& editor) {
  begin_finishing(editor.buffer, editor.edit, editor.console);
  for (;;) {
    if (editor.buffer.z != 0) {
      write_page(editor.buffer, editor.edit, editor.console);
    } else if (editor.edit.input.at_eof) {
      break;
    } else {
      read_next_page(editor.buffer, editor.edit, editor.console);
    }
  }
  return Step::end_edit;
}

Step end_dropping_rest(Editor& editor) {
  begin_finishing(editor.buffer, editor.edit, editor.console);
  return Step::end_edit;
}

// ^C abandons the whole edit.
Step quit_edit(Editor&) { return Step::quit; }

}  // namespace orvi
