#include "interpreter/line_scan.h"

#include "core/utf8.h"

namespace orvi {

bool is_cr_at(const TextBuffer& b, int k) {
  const unsigned char c = b.text[k];
  if (c == CR) return true;
  // 141 is the one other byte whose low seven bits are 13; it may be part
  // of a UTF-8 character.
  return is_line_cr(c) && utf8_sequence_start(b.text, 1, b.z, k) < 0;
}

bool is_lone_lf_at(const TextBuffer& b, int k) {
  return b.text[k] == LF && (k == 1 || !is_cr_at(b, k - 1));
}

// The LF after a CR that counts is never part of a UTF-8 character: a
// sequence that covered it would cover the CR too.

int end_of_lines(const TextBuffer& b, int n) {
  int e = b.pointer;
  while (e < b.z) {
    ++e;
    if (is_cr_at(b, e)) {
      if (e < b.z && is_line_lf(b.text[e + 1])) ++e;
      if (--n == 0) return e;
    } else if (is_lone_lf_at(b, e)) {
      if (--n == 0) return e;
    }
  }
  return b.z;
}

int start_of_lines_back(const TextBuffer& b, int n) {
  const int p = b.pointer;
  for (int j = p; j >= 1; --j) {
    int after;
    if (j < p && is_cr_at(b, j)) {
      after = is_line_lf(b.text[j + 1]) ? j + 1 : j;
    } else if (is_lone_lf_at(b, j)) {
      after = j;
    } else {
      continue;
    }
    if (n == 0) return after;
    ++n;
  }
  return 0;
}

int pointer_after_lines(const TextBuffer& b, int n) {
  int p = b.pointer;
  if (n >= 1) {
    while (p + 1 < b.z) {
      ++p;
      if (is_cr_at(b, p)) {
        if (is_line_lf(b.text[p + 1])) ++p;
        if (--n == 0) return p;
      } else if (is_lone_lf_at(b, p)) {
        if (--n == 0) return p;
      }
    }
    // Character z is never tested as a CR, but a lone LF there is a line
    // end to step over, as the LF of a CR LF pair at the end is.
    if (p + 1 == b.z && is_lone_lf_at(b, b.z)) return b.z;
    return p;
  }
  while (p > 0) {
    const int j = p--;
    if (is_cr_at(b, j)) {
      if (n == 0) return (j < b.z && is_line_lf(b.text[j + 1])) ? j + 1 : j;
      ++n;
    } else if (is_lone_lf_at(b, j)) {
      if (n == 0) return j;
      ++n;
    }
  }
  return 0;
}

}  // namespace orvi
