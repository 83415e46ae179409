#pragma once

#include <string>

#include "interpreter/editor.h"

namespace orvi {

/// The handler for a command character (already folded to a capital).
CommandHandler command_handler(unsigned char command_char);

// Page and end commands.
Step append_pages(Editor& editor);   // A
Step write_pages(Editor& editor);    // P
Step end_command(Editor& editor);    // EX, EF
Step caret_command(Editor& editor);  // ^C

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

/// Prints "?ILL, Illegal command '...'" with the given characters.
Step illegal_command(Editor& editor, const std::string& characters);

}  // namespace orvi
