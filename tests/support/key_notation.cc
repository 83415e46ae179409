/*
 * Translates written key notation into the bytes a keyboard would send, one character at a time;
 * marked_keys() also pairs each key with a typed-ahead flag.
 */
#include "support/key_notation.h"

#include "core/limits.h"

namespace orvi_test {

namespace {

char key_of(char written) { return written == '$' ? static_cast<char>(orvi::ESC) : written; }

}  // namespace

std::string esc(const std::string& notation) {
  std::string keys = notation;
  for (char& c : keys) c = key_of(c);
  return keys;
}

MarkedKeys marked_keys(const std::string& notation) {
  MarkedKeys marked;
  bool ahead = false;
  for (std::size_t i = 0; i < notation.size(); ++i) {
    const char written = notation[i];
    if (written == '~') {
      ahead = true;
      continue;
    }
    char key = key_of(written);
    if (written == '#') key = 127;
    if (written == '!') key = 21;
    // Takes two characters for one key: "O" is 79, and 79 & 31 is 15. A "^" at the very end stands
    // for itself.
    if (written == '^' && i + 1 < notation.size()) key = static_cast<char>(notation[++i] & 31);
    marked.keys += key;
    marked.typed_ahead.push_back(ahead);
    ahead = false;
  }
  return marked;
}

}  // namespace orvi_test
