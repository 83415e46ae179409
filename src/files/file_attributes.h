#pragma once

#include "platform/file_system.h"

namespace orvi {

/// Gives the file `to`, which this edit made, what `from` tells about who
/// may use it and what it is: its access control list exactly (a list that
/// `to` inherited from its directory's default goes when `from` has none),
/// its user.* attributes, and its security.selinux and trusted.* where the
/// system allows them. What describes the old contents or grants
/// privileges (security.ima, security.evm, security.capability) and
/// anything else stays behind. The list is given first: on a file that has
/// one, the mode's group bits are the list's mask, so `to` must get
/// `from`'s permission bits only after this succeeded, or they would give
/// the mask to the group. Returns 0, or the error of the first thing that
/// could not be passed on.
int copy_attributes(FileSystem& fs, int from, int to);

}  // namespace orvi
