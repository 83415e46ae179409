#pragma once

#include "console/console.h"

namespace orvi {

/// Shows byte c in the editor's visible form. Bytes that may still become a
/// well-formed UTF-8 sequence are held; a completed sequence from U+00A0 up
/// is shown as it is, an encoded C1 control as "B" and a caret form. Any
/// other byte, and each byte of a broken sequence, shows by its low seven
/// bits: control characters as a caret and the character 64 higher, ESC as
/// "$", a CR LF pair as one new line. After a new line or a tab one waiting
/// key is read; ^O there suppresses all further typeout until the next
/// prompt, and any other key is kept while a command string is read and
/// lost otherwise.
void type_char(Console& console, unsigned char c);

/// Shows the held bytes as a broken sequence and empties them. Done at the
/// end of each typeout and before anything is printed directly.
void release_held_bytes(Console& console);

}  // namespace orvi
