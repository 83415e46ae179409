#include "interpreter/line_scan.h"

namespace orvi {

int end_of_lines(const TextBuffer& b, int n) {
  int e = b.pointer;
  while (e < b.z) {
    ++e;
    if (is_line_cr(b.text[e])) {
      if (e < b.z && is_line_lf(b.text[e + 1])) ++e;
      if (--n == 0) return e;
    }
  }
  return b.z;
}

int start_of_lines_back(const TextBuffer& b, int n) {
  int s = b.pointer;
  while (s > 0) {
    --s;
    if (s >= 1 && is_line_cr(b.text[s])) {
      if (n == 0) return is_line_lf(b.text[s + 1]) ? s + 1 : s;
      ++n;
    }
  }
  return 0;
}

}  // namespace orvi
