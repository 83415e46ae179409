#include "interpreter/command_table.h"

#include <string>

#include "core/messages.h"
#include "interpreter/commands.h"

namespace orvi {

namespace {

constexpr WrongSecond ONE_LETTER = WrongSecond::not_read;

// Every command the editor knows, by its letters. A first letter that takes
// a second letter has one row per second letter, all with the same rule
// for a second letter that none of them names.
constexpr Command COMMANDS[] = {
    // first, second, wrong second letter, name, handler
    {'=', NO_SECOND, ONE_LETTER, "=", print_argument},
    {'<', NO_SECOND, ONE_LETTER, "<", open_iteration},
    {'>', NO_SECOND, ONE_LETTER, ">", close_iteration},
    {'A', NO_SECOND, ONE_LETTER, "A", append_pages},
    {'C', NO_SECOND, ONE_LETTER, "C", move_forward},
    {'D', NO_SECOND, ONE_LETTER, "D", delete_characters_command},
    {'E', 'F', WrongSecond::illegal_after, "EF", end_dropping_rest},
    {'E', 'X', WrongSecond::illegal_after, "EX", end_copying_rest},
    {'F', 'N', WrongSecond::illegal_both, "FN", replace_on},
    {'F', 'S', WrongSecond::illegal_both, "FS", replace_in_page},
    {'H', 'K', WrongSecond::illegal_both, "HK", kill_all},
    {'H', 'T', WrongSecond::illegal_both, "HT", type_all},
    {'I', NO_SECOND, ONE_LETTER, "I", insert_text},
    {TAB, NO_SECOND, ONE_LETTER, "tab", insert_text},
    {'J', NO_SECOND, ONE_LETTER, "J", jump},
    {'K', NO_SECOND, ONE_LETTER, "K", kill_lines},
    {'L', NO_SECOND, ONE_LETTER, "L", move_lines},
    {'N', NO_SECOND, ONE_LETTER, "N", search_on},
    {'P', NO_SECOND, ONE_LETTER, "P", write_pages},
    {'R', NO_SECOND, ONE_LETTER, "R", move_back},
    {'S', NO_SECOND, ONE_LETTER, "S", search_page},
    {'T', NO_SECOND, ONE_LETTER, "T", type_lines},
    {'V', NO_SECOND, ONE_LETTER, "V", view_lines},
    {'^', 'C', WrongSecond::illegal_first, "^C", quit_edit},
};

constexpr bool is_small_letter(int c) { return c >= 'a' && c <= 'z'; }

// Each pair of letters names one command; a first letter's rows agree on
// its rule, and only rows with a second letter read one; letters are
// folded already.
constexpr bool rows_agree() {
  for (const Command& a : COMMANDS) {
    if (is_small_letter(a.first) || is_small_letter(a.second)) return false;
    if ((a.second == NO_SECOND) != (a.wrong_second == ONE_LETTER)) return false;
    for (const Command& b : COMMANDS) {
      if (&a == &b || a.first != b.first) continue;
      if (a.second == b.second || a.wrong_second != b.wrong_second) return false;
    }
  }
  return true;
}

static_assert(rows_agree(), "one row per pair of letters, one rule per first letter");

Step illegal_command(Editor& editor, const std::string& characters) {
  editor.console.print_error(quote(ILLEGAL_COMMAND, characters));
  return Step::abandon;
}

}  // namespace

const Command* find_command(unsigned char first, int second) {
  for (const Command& c : COMMANDS) {
    if (c.first == first && c.second == second) return &c;
  }
  return nullptr;
}

WrongSecond second_letter_rule(unsigned char first) {
  for (const Command& c : COMMANDS) {
    if (c.first == first) return c.wrong_second;
  }
  return ONE_LETTER;
}

Step reject_command(Editor& editor, unsigned char first, int second) {
  const char first_letter = static_cast<char>(first);
  const char second_letter = static_cast<char>(second);
  switch (second_letter_rule(first)) {
    case WrongSecond::not_read:
    case WrongSecond::illegal_first:
      return illegal_command(editor, std::string(1, first_letter));
    case WrongSecond::illegal_both:
      return illegal_command(editor, std::string{first_letter, second_letter});
    case WrongSecond::illegal_after: {
      editor.console.print_error(quote(ILLEGAL_AFTER_E, std::string(1, second_letter)));
      return Step::abandon;
    }
  }
  return Step::abandon;
}

}  // namespace orvi
