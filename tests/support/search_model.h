#pragma once

#include <string>

namespace orvi_test {

/// The search of S and N within a page, one comparison at a time: the model
/// that the editor's scan is checked against. Candidate k runs from
/// pointer + 1; character i of s is compared with character k + i of the
/// text, the letters a-z folded to capitals on both sides and every other
/// byte matching only itself; a mismatch, or a character beyond z, moves to
/// the next candidate. Returns the first k where all of s matches (counted
/// from 1), or 0 when k passes z. s is not empty.
int reference_search(const std::string& text, int pointer, const std::string& s);

}  // namespace orvi_test
