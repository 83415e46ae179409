#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/job_control.h"
#include "platform/signals.h"
#include "platform/standard_keyboards.h"

namespace orvi {

namespace {

// read(2), retried when interrupted or when a non-blocking fd (its flag is
// shared with the shell, and stays) has nothing yet, which is then waited
// for. The signal of a hang-up interrupts the wait (the handlers do not
// restart calls): -2 once a hang-up came.
long read_waiting(int fd, void* data, unsigned long size) {
  for (;;) {
    if (pending_hang_up() != 0) return -2;
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    struct pollfd p = {fd, POLLIN, 0};
    ::poll(&p, 1, -1);
  }
}

}  // namespace

int TerminalKeyboard::read_key() {
  const int key = read_terminal_key(fd_);
  // The end of a terminal's input, or a failed read (EIO once the
  // terminal has gone), is a hang-up.
  if (key == -1 && pending_hang_up() == 0) note_keyboard_hang_up();
  return key;
}

bool TerminalKeyboard::key_waiting() {
  if (pending_hang_up() != 0) return false;
  struct pollfd p = {fd_, POLLIN, 0};
  int r;
  do {
    r = ::poll(&p, 1, 0);
  } while (r < 0 && errno == EINTR);
  return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// Only a regular file can give its unread bytes back by seeking; anything
// else is read a byte at a time.
bool ScriptKeyboard::read_block() {
  if (seekable_ < 0) {
    struct stat st;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    seekable_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && at >= 0;
    if (seekable_) block_offset_ = at;
  }
  block_offset_ += length_;
  const long n = read_waiting(fd_, block_, seekable_ ? BLOCK : 1);
  length_ = n > 0 ? n : 0;
  next_ = 0;
  return n > 0;
}

int ScriptKeyboard::read_key() {
  if (pending_hang_up() != 0) return -1;
  if (next_ == length_) {
    if (ended_ || !read_block()) {
      ended_ = true;
      return -1;
    }
  }
  const unsigned char c = block_[next_++];
  if (seekable_) {
    offset_after_last_key_ = block_offset_ + next_;
    note_script_position(fd_, offset_after_last_key_);
  }
  return c;
}

void ScriptKeyboard::give_back_unread_keys() {
  if (seekable_ == 1 && offset_after_last_key_ >= 0) {
    ::lseek(fd_, static_cast<off_t>(offset_after_last_key_), SEEK_SET);
  }
}

}  // namespace orvi
