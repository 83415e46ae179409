/*
 * Models paging over an in-memory input: read_page() appends bytes to the buffer until a page
 * ends, and write_page() moves the buffer to the output and reads again. Bytes are given back by
 * moving next_ backwards.
 */
#include "support/page_model.h"

#include <algorithm>

#include "core/limits.h"

namespace orvi_test {

int PageModel::read_byte() {
  if (next_ == input_.size()) {
    at_eof_ = true;
    return -1;
  }
  return static_cast<unsigned char>(input_[next_++]);
}

// Called with the byte that did not fit already read: it is read again,
// with everything between the cut and it.
void PageModel::cut(int z_at_start) {
  int end = z();
  // Starts past what the buffer held before this read, so earlier text is never cut.
  for (int q = std::max(z_at_start, orvi::PAGE_THRESHOLD) + 1; q <= z(); ++q) {
    if (buffer_[static_cast<std::size_t>(q) - 1] == orvi::LF) {
      end = q;
      break;
    }
  }
  // The extra 1 is the byte that did not fit: with 3 bytes after the cut, next_ goes back 4.
  next_ -= static_cast<std::size_t>(z() - end) + 1;
  buffer_.resize(static_cast<std::size_t>(end));
}

void PageModel::read_page() {
  const int z_at_start = z();
  while (!at_eof_) {
    const int c = read_byte();
    if (c < 0) return;
    if (z() == orvi::BUFFER_SIZE) return cut(z_at_start);
    buffer_ += static_cast<char>(c);
    if (c == orvi::FF) return;
    // z() already counts the CR here.
    if (c == orvi::CR && z() > orvi::PAGE_THRESHOLD) {
      const int after_cr = read_byte();
      if (after_cr < 0) return;
      if (!orvi::is_line_lf(static_cast<unsigned char>(after_cr))) {
        --next_;  // it starts the next page
        return;
      }
      if (z() == orvi::BUFFER_SIZE) return cut(z_at_start);
      buffer_ += static_cast<char>(after_cr);
      return;
    }
  }
}

std::string PageModel::write_page() {
  output_ += buffer_;
  buffer_.clear();
  if (at_eof_) return "[Eof]\n";
  read_page();
  if (!buffer_.empty() && static_cast<unsigned char>(buffer_.back()) == orvi::FF) {
    return "[Page]\n";
  }
  return "";
}

}  // namespace orvi_test
