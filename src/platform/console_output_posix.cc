#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console_output.h"

namespace orvi {

void DescriptorSink::write(const char* data, unsigned long size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Non-blocking (the flag is shared with the shell, and stays): wait
      // until the console takes more.
      struct pollfd p = {fd_, POLLOUT, 0};
      while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
      }
      continue;
    }
    if (n <= 0) return;
    data += n;
    size -= static_cast<unsigned long>(n);
  }
}

}  // namespace orvi
