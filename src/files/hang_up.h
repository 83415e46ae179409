#pragma once

#include "console/console.h"
#include "core/text_buffer.h"
#include "files/edit.h"

namespace orvi {

/// Acts on a hang-up that came (the edit's host tells), and does nothing
/// when none came or the edit has no host. The work is kept: the output is
/// completed as EX would complete it (the buffer, then the rest of the
/// input) and synced. In the plain form it is then renamed, owner-only, to
/// the first free INPUT.hup, INPUT.hup.1, ... beside the input; in the "="
/// form the named output stays. "[Output kept as '...']" is printed, and
/// the program ends by the hang-up's signal: the real host does not
/// return. When completing fails, the partial output stays under its own
/// name and nothing is printed. A write to an output that is not a regular
/// file never waits: where it would, the completion has failed.
///
/// It is called where a page is read or written, when the keys end, and
/// when EX or EF begins, with the buffer and the input as they are there.
void act_on_hang_up(TextBuffer& buffer, Edit& edit, Console& console);

/// EX or EF begins: a hang-up that came is acted on instead of them, and
/// from then on a hang-up is held until the program exits.
void begin_finishing(TextBuffer& buffer, Edit& edit, Console& console);

}  // namespace orvi
