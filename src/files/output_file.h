#pragma once

#include <cstddef>

#include "platform/file_system.h"

namespace orvi {

/// The output, written forward through a large block. A failed write sets
/// the error indicator, which stays set until the page writer clears it,
/// and `failed`, which stays set for good.
struct OutputFile {
  static constexpr std::size_t BLOCK = 256 * 1024;

  int fd = -1;
  bool error_indicator = false;
  bool failed = false;
  /// The error of the first failure (write, sync or close), 0 before one.
  int error = 0;

  unsigned char data[BLOCK];
  std::size_t length = 0;
  /// Bytes written to the file so far.
  std::size_t written = 0;

  /// Appends bytes, writing the block out through fs each time it is full.
  void put(FileSystem& fs, const unsigned char* bytes, std::size_t size);
  /// Writes out what the block holds; on failure the held bytes are lost.
  void flush(FileSystem& fs);
  /// Notes a failure of the output with its error; the first one's stays.
  void fail(int failure) {
    if (!failed) error = failure;
    failed = true;
  }
};

/// Syncs the output fd; true when that failed with a loss. Every failure to
/// sync a regular file is one; a pipe, FIFO, socket or character device
/// cannot be synced (EINVAL, or EROFS): no loss.
bool sync_failed(FileSystem& fs, int fd, bool regular);

}  // namespace orvi
