#pragma once

#include "console/console.h"
#include "core/text_buffer.h"
#include "files/edit.h"

namespace orvi {

/// Appends the next page of the edit's input after character z; the pointer does
/// not move. A page ends after a form feed; after the first CR (byte 13)
/// that this call stores beyond PAGE_THRESHOLD, together with the byte
/// after it when that byte's low seven bits are LF (any other byte starts
/// the next page); and at the end of the input. A page never makes z
/// exceed BUFFER_SIZE: when a byte would have to go beyond it, the page is
/// cut back to end after the first byte 10 that this call stored beyond
/// PAGE_THRESHOLD (or at BUFFER_SIZE when there is none) and the bytes
/// after the cut are read again as the next page.
void read_page(TextBuffer& buffer, Edit& edit, Console& console);

/// Reads the next page into an empty buffer, as write_page does after
/// writing: prints "[Page]" when the new page ends with a form feed.
void read_next_page(TextBuffer& buffer, Edit& edit, Console& console);

/// Writes characters 1 to z, empties the buffer and reads the next page,
/// printing "[Eof]" when the input had already ended, or "[Page]" when the
/// new page ends with a form feed. Called only with z > 0.
void write_page(TextBuffer& buffer, Edit& edit, Console& console);

}  // namespace orvi
