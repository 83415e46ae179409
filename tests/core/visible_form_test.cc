#include "core/visible_form.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Typed characters quoted in a message show as the console shows them from
// a fresh start, and no raw control byte is among them.
TEST(QuotedForm, ShowsTypedCharactersAsTheConsoleDoes) {
  struct Case {
    std::string typed;
    std::string shown;
  } cases[] = {
      {"abc", "abc"},
      {"\x01", "^A"},
      {std::string(1, '\0'), "^@"},
      {"\x7f", "^\xbf"},
      {"\x1b", "$"},
      {"\r\n", "\n"},  // a CR LF as one new line
      {"\n", "\n"},
      {"\r\r", "\n\n"},
      {"a\tb", "a\tb"},
      // Well-formed UTF-8 from U+00A0 up as it is.
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xc2\xa0", "\xc2\xa0"},
      {"\xe5\x8a\xa8", "\xe5\x8a\xa8"},
      {"e\xcc\x81", "e\xcc\x81"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      // Encoded C1 controls as "B" and the caret form.
      {"\xc2\x80", "B^@"},
      {"\xc2\x8d", "B^M"},
      {"\xc2\x9b", "B^["},
      {"\xc2\x9f", "B^_"},
      // Other high bytes, and broken or cut sequences, by their low seven
      // bits, one by one.
      {"\x81", "^A"},
      {"\x9b", "$"},
      {"\x8d", "\n"},
      {"\xff", "^\xbf"},
      {"\xc1", "A"},
      {"\xc3", "C"},
      {"\xe5\x8a", "e\n"},
      {"\xe5\x8a"
       "A",
       "e\nA"},
      {"\xc3\xc3\xa9", "C\xc3\xa9"},
      {"\xc0\x80", "@^@"},        // overlong
      {"\xed\xa0\x80", "m ^@"},   // a surrogate
      {"\xf0\x9f\x98", "p^_^X"},  // cut: F0 as "p", 9F as ^_, 98 as ^X
      {"\xc3\r\n", "C\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(orvi::quoted_form(c.typed), c.shown) << testing::PrintToString(c.typed);
  }
}

}  // namespace
