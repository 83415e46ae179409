#include "files/pages.h"

#include <cerrno>
#include <cstring>

#include "core/messages.h"
#include "files/hang_up.h"

namespace orvi {

namespace {

// Takes more input when none is available; false at the end of the input.
// A failed read is reported once: it sets the end-of-file indicator, so no
// later read happens.
bool more_input(Edit& edit, Console& console) {
  InputFile& in = edit.input;
  if (in.available() > 0) return true;
  const bool failed_before = in.read_failed;
  if (in.refill(edit.fs)) return true;
  if (in.read_failed && !failed_before) console.print(INPUT_ERROR);
  return false;
}

// Called when a byte is waiting that would have to go to BUFFER_SIZE + 1.
// The page is cut back after the first byte 10 (never a 138) that this
// call stored beyond PAGE_THRESHOLD; the bytes after the cut are read again.
void cut_full_page(TextBuffer& buffer, InputFile& in, int z_at_start) {
  const int from = z_at_start > PAGE_THRESHOLD ? z_at_start : PAGE_THRESHOLD;
  if (from >= buffer.z) return;
  const void* lf =
      std::memchr(buffer.text + from + 1, LF, static_cast<std::size_t>(buffer.z - from));
  if (lf == nullptr) return;
  const int q = static_cast<int>(static_cast<const unsigned char*>(lf) - buffer.text);
  in.give_back(static_cast<std::size_t>(buffer.z - q));
  buffer.z = q;
}

// The end of the input was reached: the system is asked whether the handle
// is at its end. Only a failure of that query is reported.
void query_end_of_input(Edit& edit, Console& console) {
  const InputFile& in = edit.input;
  if (!in.can_seek) return;
  FileStatus st;
  errno = 0;
  const long position = edit.fs.position(in.fd);
  const bool seek_failed = position < 0 && errno != ESPIPE;
  if (seek_failed || edit.fs.fd_status(in.fd, &st) != 0) {
    console.print(INPUT_ERROR);
  }
}

}  // namespace

void read_page(TextBuffer& buffer, Edit& edit, Console& console) {
  act_on_hang_up(buffer, edit, console);
  // Paging can go on for long (N, FN, EX on a large file), and an interrupt
  // ends the program without a chance to show what the console collected:
  // it is shown before every page moves, and so is how far a long command
  // has come through a regular input.
  console.flush();
  InputFile& in = edit.input;
  if (edit.input_status.is_regular()) console.page_moved(in.bytes_taken(), edit.input_status.size);
  const int z_at_start = buffer.z;
  for (;;) {
    if (!more_input(edit, console)) break;
    const int room = BUFFER_SIZE - buffer.z;
    if (room == 0) {
      cut_full_page(buffer, in, z_at_start);
      return;
    }
    const unsigned char* src = in.data + in.next;
    std::size_t n = in.available();
    if (n > static_cast<std::size_t>(room)) n = static_cast<std::size_t>(room);

    // The page ends at the first form feed, or at the first CR that lands
    // beyond PAGE_THRESHOLD, whichever comes first.
    std::size_t take = n;
    bool ends_at_cr = false;
    bool ends_at_ff = false;
    if (const void* ff = std::memchr(src, FF, n)) {
      take = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - src) + 1;
      ends_at_ff = true;
    }
    const int first_cr_index = PAGE_THRESHOLD - buffer.z;  // stores beyond it
    const std::size_t cr_from = first_cr_index > 0 ? static_cast<std::size_t>(first_cr_index) : 0;
    if (cr_from < take) {
      if (const void* cr = std::memchr(src + cr_from, CR, take - cr_from)) {
        take = static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - src) + 1;
        ends_at_cr = true;
        ends_at_ff = false;
      }
    }
    std::memcpy(buffer.text + buffer.z + 1, src, take);
    buffer.z += static_cast<int>(take);
    in.next += take;
    if (ends_at_ff) return;
    if (!ends_at_cr) continue;

    // A CR beyond the threshold: the page ends after its LF, or after the
    // CR alone, giving back the byte that follows it.
    if (!more_input(edit, console)) break;
    const unsigned char after_cr = in.data[in.next++];
    if (!is_line_lf(after_cr)) {
      in.give_back(1);
      return;
    }
    if (buffer.z == BUFFER_SIZE) {
      in.give_back(1);
      cut_full_page(buffer, in, z_at_start);
      return;
    }
    buffer.text[++buffer.z] = after_cr;
    return;
  }
  query_end_of_input(edit, console);
}

void write_page(TextBuffer& buffer, Edit& edit, Console& console) {
  act_on_hang_up(buffer, edit, console);
  console.flush();
  OutputFile& out = edit.output;
  // The error indicator is looked at before every character: once a write
  // has failed, the rest of this page is dropped.
  int k = 1;
  while (k <= buffer.z) {
    if (out.error_indicator) {
      console.print(OUTPUT_ERROR);
      out.error_indicator = false;
      break;
    }
    std::size_t n = OutputFile::BLOCK - out.length;
    if (n > static_cast<std::size_t>(buffer.z - k + 1))
      n = static_cast<std::size_t>(buffer.z - k + 1);
    out.put(edit.fs, buffer.text + k, n);
    k += static_cast<int>(n);
  }
  buffer.z = 0;
  buffer.pointer = 0;
  if (edit.input.at_eof) {
    console.print(END_OF_FILE_WRITTEN);
    return;
  }
  read_next_page(buffer, edit, console);
}

void read_next_page(TextBuffer& buffer, Edit& edit, Console& console) {
  read_page(buffer, edit, console);
  if (buffer.z > 0 && buffer.text[buffer.z] == FF) console.print(PAGE_WRITTEN);
}

}  // namespace orvi
