#include "core/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whatever is quoted, typed characters or a file name, shows as the
// console shows typed characters: no raw control byte reaches the terminal.
TEST(Messages, AQuotedTextShowsAsTheConsoleShowsIt) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"abc", "abc"},
      {"a\x01z", "a^Az"},
      {std::string("A\0B", 3), "A^@B"},
      {"\x1b", "$"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xc2\x9b", "B^["},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(orvi::quote(orvi::FILE_NOT_FOUND, c.text),
              "?FNF, File not found '" + c.shown + "'\n\a")
        << testing::PrintToString(c.text);
    EXPECT_EQ(orvi::quote(orvi::SEARCH_FAILURE, c.text),
              "?SRH, Search failure '" + c.shown + "'\n\a")
        << testing::PrintToString(c.text);
  }
}

}  // namespace
