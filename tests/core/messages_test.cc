#include "core/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Messages, QuoteKeepsTheTextByteForByte) {
  const std::string text("A\0\x01\xff", 4);
  EXPECT_EQ(orvi::quote(orvi::FILE_NOT_FOUND, text),
            std::string("?FNF, File not found 'A\0\x01\xff'\n\a", 29));
}

// What the user typed is quoted as the console shows it: no raw control
// byte reaches the terminal.
TEST(Messages, QuoteTypedShowsTheTypedCharactersAsTheConsoleDoes) {
  const struct {
    const char* typed;
    const char* quoted;
  } cases[] = {
      {"abc", "abc"},      {"a\x01z", "a^Az"}, {"\x1b", "$"}, {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xc2\x9b", "B^["},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(orvi::quote_typed(orvi::SEARCH_FAILURE, c.typed),
              std::string("?SRH, Search failure '") + c.quoted + "'\n\a")
        << c.typed;
  }
}

}  // namespace
