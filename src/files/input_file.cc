/*
 * Refills the input buffer one block at a time, behind a kept tail of bytes already taken.
 */
#include "files/input_file.h"

#include <cerrno>
#include <cstring>

namespace orvi {

bool InputFile::refill(FileSystem& fs) {
  if (at_eof) return false;
  if (next < end) return true;
  // Keep what the page reader may still give back.
  const std::size_t keep = next < KEEP ? next : KEEP;
  // The two ranges overlap while next is below twice KEEP, which memcpy does not allow.
  std::memmove(data, data + next - keep, keep);
  next = end = keep;
  const long n = fs.read(fd, data + end, BLOCK);
  if (!line_ends_fixed) {
    line_ends_fixed = true;
    line_ends = n > 0 ? line_ends_of(data + end, static_cast<std::size_t>(n)) : LineEnds::lf;
  }
  if (n <= 0) {
    at_eof = true;
    if (n < 0) {
      read_failed = true;
      // errno is still the read's, as line_ends_of runs only when n > 0.
      read_error = errno;
    }
    return false;
  }
  end += static_cast<std::size_t>(n);
  bytes_read += n;
  return true;
}

}  // namespace orvi
