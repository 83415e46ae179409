#pragma once

namespace orvi {

/// Well-formed UTF-8, as Unicode defines it: no overlong forms, no
/// surrogates, nothing above U+10FFFF.

/// True for the bytes 80 to BF, which only ever follow a lead byte.
inline bool is_utf8_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

/// The length (2 to 4) of the well-formed sequence that starts at s[0] and
/// lies within the `available` bytes from s on, or 0 when none does. ASCII
/// bytes are no sequence: they give 0.
int utf8_sequence_length(const unsigned char* s, long available);

/// The first byte of the well-formed sequence of two to four bytes that
/// covers byte k of s[first..last] (judged on those bytes only), or -1 when
/// byte k belongs to no such sequence. At most one sequence can cover a byte.
long utf8_sequence_start(const unsigned char* s, long first, long last, long k);

/// What the n bytes from s on (n >= 1) are on their way to: one whole
/// well-formed sequence, the start of one that more bytes could complete,
/// or neither.
enum class Utf8Prefix { none, partial, complete };
Utf8Prefix utf8_prefix(const unsigned char* s, int n);

/// The code point of the well-formed sequence of n bytes at s.
long utf8_code_point(const unsigned char* s, int n);

}  // namespace orvi
