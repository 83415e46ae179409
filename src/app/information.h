#pragma once

#include <string>
#include <vector>

namespace orvi {

/// When the only argument is exactly "--help" or "--version": the usage
/// summary or the name and full version, as printed on standard output.
/// Otherwise "" (any other argument, ./--help among them, names a file).
std::string information_text(const std::vector<std::string>& args);

}  // namespace orvi
