#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/console_output.h"
#include "platform/signals.h"

namespace orvi {

namespace {

// Waits until fd takes more output; the signal of a hang-up interrupts
// the wait (the handlers do not restart calls).
void wait_writable(int fd) {
  struct pollfd p = {fd, POLLOUT, 0};
  ::poll(&p, 1, -1);
}

}  // namespace

DescriptorSink::~DescriptorSink() {
  if (unwaiting_fd_ >= 0) ::close(unwaiting_fd_);
}

void DescriptorSink::write(const char* data, unsigned long size) {
  while (size > 0) {
    if (pending_hang_up() != 0) {
      write_without_waiting(data, size);
      return;
    }
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Non-blocking (the flag is shared with the shell, and stays): wait
      // until the console takes more.
      wait_writable(fd_);
      continue;
    }
    if (n <= 0) return;
    data += n;
    size -= static_cast<unsigned long>(n);
  }
}

// After a hang-up the console gets only what it takes at once. A file
// never waits; anything else is written through a non-blocking description
// of its own (the descriptor's flag is shared with the shell), or, where
// none can be opened, only while the console is ready, a little at a time.
void DescriptorSink::write_without_waiting(const char* data, unsigned long size) {
  struct stat st;
  const bool regular = ::fstat(fd_, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
  if (!regular && unwaiting_fd_ < 0) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    unwaiting_fd_ = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  const int fd = regular || unwaiting_fd_ < 0 ? fd_ : unwaiting_fd_;
  constexpr unsigned long SMALL = 128;
  while (size > 0) {
    unsigned long chunk = size;
    if (!regular && fd == fd_) {
      struct pollfd p = {fd, POLLOUT, 0};
      if (::poll(&p, 1, 0) != 1 || (p.revents & POLLOUT) == 0) return;
      if (chunk > SMALL) chunk = SMALL;
    }
    const ssize_t n = ::write(fd, data, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<unsigned long>(n);
  }
}

}  // namespace orvi
