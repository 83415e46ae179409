#pragma once

#include <string>
#include <vector>

namespace orvi_test {

/// Keys as tests write them: "$" stands for ESC, and every other byte for
/// itself ("IHello$$EX$$").
std::string esc(const std::string& notation);

/// Keys written with the typing spelled out, for tests of reading a
/// command: the notation of esc(), where moreover "#" is rubout (127), "!"
/// ^U, "^" followed by a character that control key ("^O" is 15), and "~"
/// marks the key after it as typed ahead.
struct MarkedKeys {
  std::string keys;
  std::vector<bool> typed_ahead;  ///< one flag for each key
};
MarkedKeys marked_keys(const std::string& notation);

}  // namespace orvi_test
