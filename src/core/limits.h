#pragma once

// Sizes and character codes shared by every part of the editor.
namespace orvi {

/// The text buffer holds at most this many characters.
constexpr int BUFFER_SIZE = 32000;
/// A page ends at the first carriage return stored beyond this many
/// characters (unless a form feed or a full buffer ends it first).
constexpr int PAGE_THRESHOLD = (BUFFER_SIZE / 3) * 2;
/// Bytes of the command buffer; position 0 never holds a command character.
constexpr int COMMAND_SIZE = 8192;

constexpr unsigned char ESC = 27;
constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;
constexpr unsigned char FF = 12;
constexpr unsigned char TAB = 9;

/// Letters a-z become A-Z; every other byte is left alone.
inline unsigned char fold(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

/// The bytes whose low seven bits are a CR or an LF. K, L, T and V count
/// them as such outside UTF-8 characters (interpreter/line_scan.h); a page
/// that ends at a CR takes the byte after it when that byte is such an LF.
inline bool is_line_cr(unsigned char c) { return (c & 127) == CR; }
inline bool is_line_lf(unsigned char c) { return (c & 127) == LF; }

/// Values of the numeric argument wrap around like a signed 16-bit number.
inline int wrap16(int v) { return static_cast<short>(static_cast<unsigned short>(v)); }

}  // namespace orvi
