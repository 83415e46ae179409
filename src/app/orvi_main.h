#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace orvi {

/// The whole program: the banner, the argument (a file name, or
/// outname=inname), the edit and its finish. Returns the exit status.
int orvi_main(const std::vector<std::string>& args, const Platform& platform);

}  // namespace orvi
