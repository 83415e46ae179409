#include "files/output_file.h"

#include <cerrno>
#include <cstring>

namespace orvi {

void OutputFile::put(FileSystem& fs, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    std::size_t n = BLOCK - length;
    if (n > size) n = size;
    std::memcpy(data + length, bytes, n);
    length += n;
    bytes += n;
    size -= n;
    if (length == BLOCK) flush(fs);
  }
}

void OutputFile::flush(FileSystem& fs) {
  if (length == 0) return;
  if (write_all(fs, fd, data, length)) {
    // The disk starts on this block while the next pages are made, instead
    // of taking the whole file at the final sync.
    fs.start_writeback(fd, static_cast<long>(written), static_cast<long>(length));
    written += length;
  } else {
    error_indicator = true;
    fail(errno);
  }
  length = 0;
}

bool sync_failed(FileSystem& fs, int fd, bool regular) {
  if (fs.sync(fd) == 0) return false;
  return regular || (errno != EINVAL && errno != EROFS);
}

}  // namespace orvi
