#pragma once

// Sizes and character codes shared by every part of the editor.
namespace orvi {

/// The text buffer holds at most this many characters.
constexpr int BUFFER_SIZE = 32000;
/// Once the buffer holds more than this many characters, a page ends at the
/// next carriage return.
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

/// The bytes whose low seven bits are a CR or an LF; for K, L, T and V they
/// count as such outside UTF-8 characters (interpreter/line_scan.h).
inline bool is_line_cr(unsigned char c) { return (c & 127) == CR; }
inline bool is_line_lf(unsigned char c) { return (c & 127) == LF; }

/// Values of the numeric argument wrap around like a signed 16-bit number.
inline int wrap16(int v) { return static_cast<short>(static_cast<unsigned short>(v)); }

}  // namespace orvi
