/*
 * Finds a code point's width by binary search in two sorted range tables; the zero-column table is
 * asked first, so it wins if both hold the code point.
 */
#include "core/char_columns.h"

namespace orvi {

namespace {

bool in_ranges(const CodePointRange* ranges, int count, long cp) {
  int lo = 0;
  int hi = count - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (cp < ranges[mid].lo) {
      hi = mid - 1;
    } else if (cp > ranges[mid].hi) {
      lo = mid + 1;
    } else {
      return true;
    }
  }
  return false;
}

}  // namespace

int char_columns(long code_point) {
  if (in_ranges(ZERO_COLUMN_RANGES, ZERO_COLUMN_RANGES_COUNT, code_point)) return 0;
  if (in_ranges(TWO_COLUMN_RANGES, TWO_COLUMN_RANGES_COUNT, code_point)) return 2;
  return 1;
}

}  // namespace orvi
