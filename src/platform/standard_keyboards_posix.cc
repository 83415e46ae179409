#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_keyboards.h"

namespace orvi {

int TerminalKeyboard::read_key() {
  unsigned char c;
  for (;;) {
    const ssize_t n = ::read(fd_, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return -1;  // hang-up, end of input or a read error
  }
}

bool TerminalKeyboard::key_waiting() {
  struct pollfd p = {fd_, POLLIN, 0};
  int r;
  do {
    r = ::poll(&p, 1, 0);
  } while (r < 0 && errno == EINTR);
  return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int ScriptKeyboard::read_key() {
  while (next_ == length_) {
    if (ended_) return -1;
    const ssize_t n = ::read(fd_, block_, sizeof block_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_ = true;
      return -1;
    }
    length_ = n;
    next_ = 0;
  }
  return block_[next_++];
}

void DescriptorSink::write(const char* data, unsigned long size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<unsigned long>(n);
  }
}

}  // namespace orvi
