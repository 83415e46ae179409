#include "support/search_model.h"

namespace orvi_test {

namespace {

// Written out here rather than taken from the editor, so that the model
// does not share the code it checks.
unsigned char folded(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

}  // namespace

int reference_search(const std::string& text, int pointer, const std::string& s) {
  const int z = static_cast<int>(text.size());
  int k = pointer + 1;
  std::size_t i = 0;
  for (;;) {
    if (k > z) return 0;
    const int position = k + static_cast<int>(i);
    const bool same = position <= z && folded(static_cast<unsigned char>(s[i])) ==
                                           folded(static_cast<unsigned char>(text[position - 1]));
    if (!same) {
      ++k;
      i = 0;
      continue;
    }
    ++i;
    if (i == s.size()) return k;
  }
}

}  // namespace orvi_test
