#pragma once

#include "core/text_buffer.h"

namespace orvi {

/// The line scans that T, V and K share. A line end is a CR (low seven bits
/// 13) with the LF right after it, when that LF lies within the buffer.

/// The position after the n-th line end after the pointer (n >= 1), or z
/// when the buffer holds fewer; with n <= 0 the count never runs out, so z.
int end_of_lines(const TextBuffer& buffer, int n);

/// For n <= 0: the position after the line end that comes |n| + 1 line ends
/// back from the pointer (so the characters from there to the pointer are
/// this line up to the pointer and the |n| lines before it), or 0 when the
/// buffer holds fewer. The scan starts at the second character before the
/// pointer, so a CR right before the pointer does not count.
int start_of_lines_back(const TextBuffer& buffer, int n);

}  // namespace orvi
