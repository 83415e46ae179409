#pragma once

#include <cstddef>

#include "core/limits.h"
#include "core/line_ends.h"
#include "platform/file_system.h"

namespace orvi {

/// The input, read forward in large blocks. After a refill the last KEEP
/// bytes already taken stay in front of `next`, so that a page reader can
/// give back everything it took in one call (at most BUFFER_SIZE + 1 bytes).
struct InputFile {
  static constexpr std::size_t BLOCK = 256 * 1024;
  static constexpr std::size_t KEEP = BUFFER_SIZE + 1;

  int fd = -1;
  /// The end-of-file indicator: set once a read found the end (or failed);
  /// later reads find nothing.
  bool at_eof = false;
  /// A read failed (as opposed to finding the end).
  bool read_failed = false;
  /// The error of that failed read.
  int read_error = 0;
  /// The input can seek (a regular file): only then is the system asked,
  /// at the end, whether the handle is at its end. For a pipe, a FIFO or a
  /// device, a read that returns no byte is the end.
  bool can_seek = true;
  /// The style of the input's line ends, fixed by its first read from what
  /// that read returned (LF when it returned nothing). Until then typed
  /// line ends go into the text as typed, as in a CR LF file.
  LineEnds line_ends = LineEnds::cr_lf;
  bool line_ends_fixed = false;

  /// Bytes data[next, end) are read but not yet taken.
  unsigned char data[KEEP + BLOCK];
  std::size_t next = 0;
  std::size_t end = 0;
  /// Bytes read from the file so far.
  long long bytes_read = 0;

  std::size_t available() const { return end - next; }
  /// Bytes of the file taken into pages so far.
  long long bytes_taken() const { return bytes_read - static_cast<long long>(available()); }
  /// Reads the next block through fs when nothing is available. Returns
  /// false at the end of the input or on a read error (which sets
  /// read_failed).
  bool refill(FileSystem& fs);
  /// Gives back the last n bytes taken, so they are read again next.
  void give_back(std::size_t n) { next -= n; }
};

}  // namespace orvi
