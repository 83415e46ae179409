#pragma once

#include "console/console.h"

namespace orvi {

/// Shows byte c in the editor's visible form: the low seven bits, control
/// characters as a caret and the character 64 higher, ESC as "$", a CR LF
/// pair as one new line. After a new line or a tab, one waiting key is read;
/// ^O there suppresses all further typeout until the next prompt.
void type_char(Console& console, unsigned char c);

}  // namespace orvi
