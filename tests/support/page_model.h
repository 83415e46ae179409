#pragma once

#include <string>

namespace orvi_test {

/// Page input and output, one byte at a time, written as plainly as the
/// rules allow: the model that the editor's block reader is checked
/// against. The input is read forward; the end of the input is known only
/// when a read finds it. A page ends
///   - after a form feed;
///   - after a CR stored beyond PAGE_THRESHOLD: the next byte is kept too
///     when its low seven bits are LF, and otherwise starts the next page;
///   - when a byte would be stored beyond BUFFER_SIZE: the page is cut after
///     the first byte 10 (exactly; never a 138) that this read stored beyond
///     PAGE_THRESHOLD (or stays full without one), and everything after the
///     cut, that byte included, is read again by the next read.
/// Character q of the buffer is buffer()[q - 1].
class PageModel {
 public:
  explicit PageModel(std::string input) : input_(std::move(input)) {}

  /// Reads one more page after what the buffer holds, as the first read and
  /// A do.
  void read_page();
  /// Writes the buffer and reads the next page, as P does; returns what the
  /// console shows: "[Eof]\n" when the input had already ended (nothing is
  /// read then), "[Page]\n" when the new page ends with a form feed, and ""
  /// otherwise.
  std::string write_page();

  int z() const { return static_cast<int>(buffer_.size()); }
  const std::string& buffer() const { return buffer_; }
  bool at_eof() const { return at_eof_; }
  /// Everything written so far.
  const std::string& output() const { return output_; }

 private:
  /// The next byte of the input, or -1 (and the end is known) at its end.
  int read_byte();
  void cut(int z_at_start);

  std::string input_;
  std::size_t next_ = 0;
  bool at_eof_ = false;
  std::string buffer_;
  std::string output_;
};

}  // namespace orvi_test
