/*
 * Judges the line-end style by the first CR or LF in the sample; later line ends have no effect.
 */
#include "core/line_ends.h"

#include "core/limits.h"

namespace orvi {

LineEnds line_ends_of(const unsigned char* s, std::size_t n) {
  if (n > LINE_END_SAMPLE) n = LINE_END_SAMPLE;
  for (std::size_t i = 0; i < n; ++i) {
    // The byte after the CR is not looked at, so a lone CR also gives cr_lf.
    if (s[i] == CR) return LineEnds::cr_lf;
    if (s[i] == LF) return LineEnds::lf;
  }
  return LineEnds::lf;
}

}  // namespace orvi
