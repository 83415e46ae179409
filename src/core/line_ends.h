#pragma once

#include <cstddef>

namespace orvi {

/// How the lines of an edit's text end, fixed once from the start of the
/// input. In an LF file a typed line end goes into the text as one LF; in
/// a CR LF file it goes in as typed.
enum class LineEnds { lf, cr_lf };

/// The style is judged on at most this many bytes from the start.
constexpr std::size_t LINE_END_SAMPLE = 64 * 1024;

/// The style of an input that starts with the n bytes at s (only the first
/// LINE_END_SAMPLE are looked at): CR LF when the first byte 13 or 10 among
/// them is a 13, LF when it is a 10 or when there is none.
LineEnds line_ends_of(const unsigned char* s, std::size_t n);

}  // namespace orvi
