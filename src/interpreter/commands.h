#pragma once

#include "interpreter/editor.h"

// The command handlers, each named by its row in the command table.
namespace orvi {

// The argument.
Step print_argument(Editor& editor);  // =

// Page and end commands.
Step append_pages(Editor& editor);       // A
Step write_pages(Editor& editor);        // P
Step end_copying_rest(Editor& editor);   // EX
Step end_dropping_rest(Editor& editor);  // EF
Step quit_edit(Editor& editor);          // ^C

// Iteration.
Step open_iteration(Editor& editor);   // <
Step close_iteration(Editor& editor);  // >

// Pointer movement and deletion.
Step move_forward(Editor& editor);               // C
Step move_back(Editor& editor);                  // R
Step jump(Editor& editor);                       // J
Step move_lines(Editor& editor);                 // L
Step delete_characters_command(Editor& editor);  // D
Step kill_lines(Editor& editor);                 // K
Step kill_all(Editor& editor);                   // HK

// Insertion.
Step insert_text(Editor& editor);  // I and tab

// Typeout.
Step type_lines(Editor& editor);  // T
Step view_lines(Editor& editor);  // V
Step type_all(Editor& editor);    // HT

// Search and replace.
Step search_page(Editor& editor);      // S
Step search_on(Editor& editor);        // N
Step replace_in_page(Editor& editor);  // FS
Step replace_on(Editor& editor);       // FN

}  // namespace orvi
