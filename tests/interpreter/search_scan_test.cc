// The page search scans many candidates at once; it must find exactly the
// match that comparing position after position finds.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/limits.h"
#include "interpreter/search.h"
#include "support/editor_harness.h"
#include "support/search_model.h"

namespace {

int search(orvi_test::EditorHarness& h, const std::string& s) {
  orvi::search_buffer(h.editor().buffer, {reinterpret_cast<const unsigned char*>(s.data()),
                                          static_cast<int>(s.size())});
  return h.pointer();
}

// Letters of both cases, the bytes next to them that differ from a letter
// in bit 0x20 only ('@' and '`', '[' and '{'), and bytes of 128 and more,
// among them the letters with the top bit set.
unsigned char random_byte(std::mt19937& random) {
  static const std::string alphabet = "aAbBnNeE@`[{zZ \r\n\xc1\xe1\xce\xee\x80\xff";
  return static_cast<unsigned char>(alphabet[random() % alphabet.size()]);
}

TEST(SearchScan, FindsTheFirstMatchThatAPlainComparisonFinds) {
  std::mt19937 random(7);
  orvi_test::EditorHarness h("");
  for (int round = 0; round < 3000; ++round) {
    const int z = static_cast<int>(random() % (round % 10 == 0 ? orvi::BUFFER_SIZE + 1 : 200));
    std::string text;
    for (int i = 0; i < z; ++i) text.push_back(static_cast<char>(random_byte(random)));
    std::string s;
    const int length = 1 + static_cast<int>(random() % 5);
    for (int i = 0; i < length; ++i) {
      // Search strings hold seven-bit keys, but the scan must not rely on it.
      unsigned char c = random_byte(random);
      if (random() % 4 != 0) c &= 127;
      if (c == orvi::ESC) c = 'a';
      s.push_back(static_cast<char>(c));
    }
    if (z > 0 && random() % 3 == 0) {
      // Plant the string (in some case) near the end, or anywhere.
      const int at = random() % 2 == 0 ? z - length : static_cast<int>(random() % z);
      for (int i = 0; i < length && at + i < z; ++i) {
        if (at + i < 0) continue;
        char c = s[i];
        if (random() % 2 == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        text[at + i] = c;
      }
    }
    const int pointer = z == 0 ? 0 : static_cast<int>(random() % (z + 1));
    h.set_buffer(text, pointer);
    ASSERT_EQ(search(h, s), orvi_test::reference_search(text, pointer, s))
        << "round " << round << " z " << z << " pointer " << pointer;
  }
}

TEST(SearchScan, AMatchEndingAtTheLastCharacterIsFoundAndNoneBeyondIt) {
  orvi_test::EditorHarness h("");
  for (int z = 1; z <= 70; ++z) {
    std::string text(static_cast<std::size_t>(z), 'x');
    text[z - 1] = 'N';
    h.set_buffer(text, 0);
    EXPECT_EQ(search(h, "xn"), z >= 2 ? z - 1 : 0) << z;
    h.set_buffer(text, 0);
    EXPECT_EQ(search(h, "nx"), 0) << z;
    h.set_buffer(text, 0);
    EXPECT_EQ(search(h, "n"), z) << z;
  }
}

}  // namespace
