#include "interpreter/line_scan.h"

#include "core/utf8.h"

namespace orvi {

namespace {

// True when character k (1 <= k <= z) counts as a CR.
bool is_cr_at(const TextBuffer& b, int k) {
  const unsigned char c = b.text[k];
  if (c == CR) return true;
  // 141 is the one other byte whose low seven bits are 13; it may be part
  // of a UTF-8 character.
  return is_line_cr(c) && utf8_sequence_start(b.text, 1, b.z, k) < 0;
}

// True when character k (1 <= k <= z) is a lone LF.
bool is_lone_lf_at(const TextBuffer& b, int k) {
  return b.text[k] == LF && (k == 1 || !is_cr_at(b, k - 1));
}

// The last character of the line end that starts at character k (1 <= k
// <= z): k for a lone LF or a CR without its LF, k + 1 for a CR and its
// LF; 0 when no line end starts at k. The LF after a CR that counts is
// never part of a UTF-8 character: a sequence that covered it would cover
// the CR too.
int line_end_at(const TextBuffer& b, int k) {
  if (is_cr_at(b, k)) return (k < b.z && is_line_lf(b.text[k + 1])) ? k + 1 : k;
  return is_lone_lf_at(b, k) ? k : 0;
}

}  // namespace

int end_of_lines(const TextBuffer& b, int n) {
  int e = b.pointer;
  while (e < b.z) {
    const int end = line_end_at(b, ++e);
    if (end == 0) continue;
    e = end;
    if (--n == 0) return e;
  }
  return b.z;
}

int start_of_lines_back(const TextBuffer& b, int n) {
  const int p = b.pointer;
  for (int j = p; j >= 1; --j) {
    // A CR right before the pointer does not count.
    if (j == p && is_cr_at(b, j)) continue;
    const int end = line_end_at(b, j);
    if (end == 0) continue;
    if (n == 0) return end;
    ++n;
  }
  return 0;
}

int pointer_after_lines(const TextBuffer& b, int n) {
  int p = b.pointer;
  if (n >= 1) {
    while (p + 1 < b.z) {
      const int end = line_end_at(b, ++p);
      if (end == 0) continue;
      p = end;
      if (--n == 0) return p;
    }
    // Character z is never tested as a CR, but a lone LF there is a line
    // end to step over, as the LF of a CR LF pair at the end is.
    if (p + 1 == b.z && is_lone_lf_at(b, b.z)) return b.z;
    return p;
  }
  while (p > 0) {
    const int end = line_end_at(b, p--);
    if (end == 0) continue;
    if (n == 0) return end;
    ++n;
  }
  return 0;
}

}  // namespace orvi
