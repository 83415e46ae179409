#pragma once

#include "core/text_buffer.h"

namespace orvi {

/// The line scans of K, L, T and V.
///
/// A byte that belongs to a well-formed UTF-8 sequence of two to four bytes
/// (judged on characters 1 to z) is an ordinary character. Every other byte
/// whose low seven bits are 13 is a CR, and a CR with the character right
/// after it, when that character lies within the buffer and its low seven
/// bits are 10, is a line end. A lone LF, the byte 10 as character 1 or
/// after a character that is no CR, is a line end of one character.

/// The position after the n-th line end after the pointer (n >= 1), or z
/// when the buffer holds fewer; with n <= 0 the count never runs out, so z.
/// An LF right after the pointer whose CR stands before it is not counted.
int end_of_lines(const TextBuffer& buffer, int n);

/// For n <= 0: the position after the line end that comes |n| + 1 line ends
/// back from the pointer (so the characters from there to the pointer are
/// this line up to the pointer and the |n| lines before it), or 0 when the
/// buffer holds fewer. A CR counts from the second character before the
/// pointer on, so a CR right before the pointer does not; a lone LF counts
/// from the character right before the pointer on.
int start_of_lines_back(const TextBuffer& buffer, int n);

/// Where nL puts the pointer. Forward (n >= 1) it moves to the start of the
/// n-th line after this one; character z is stepped onto only as the LF of
/// a CR LF pair or as a lone LF, so a last line without a line end leaves
/// the pointer one before z. Backward (n <= 0) it moves to the start of the
/// line |n| lines before this one, or to 0.
int pointer_after_lines(const TextBuffer& buffer, int n);

}  // namespace orvi
