// The line-end style of an input: the first byte 13 or 10 among its first
// 64 KB decides; none makes an LF file.

#include "core/line_ends.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace {

using orvi::LineEnds;

struct StyleCase {
  const char* name;
  std::string start;
  LineEnds want;
};

// Test failures print the parameter through this operator, so they show the case's name and not a
// start string as long as the sample.
std::ostream& operator<<(std::ostream& os, const StyleCase& c) { return os << c.name; }

class LineEndsOf : public testing::TestWithParam<StyleCase> {};

TEST_P(LineEndsOf, TheFirstLineEndDecides) {
  const StyleCase& c = GetParam();
  EXPECT_EQ(
      orvi::line_ends_of(reinterpret_cast<const unsigned char*>(c.start.data()), c.start.size()),
      c.want);
}

const std::size_t SAMPLE = orvi::LINE_END_SAMPLE;

// Bytes 8D and 8A are 13 and 10 with the high bit set, so a test of the low seven bits alone would
// wrongly give cr_lf. The last two cases pin the edge: SAMPLE - 1 fillers put the CR at index
// SAMPLE - 1, the last byte examined, and one filler more puts it just outside.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEndsOf,
    testing::Values(StyleCase{"Empty", "", LineEnds::lf},
                    StyleCase{"NoLineEnd", "abc", LineEnds::lf},
                    StyleCase{"LoneLf", "ab\ncd", LineEnds::lf},
                    StyleCase{"LfBeforeCrLf", "a\nb\r\n", LineEnds::lf},
                    StyleCase{"CrLf", "ab\r\ncd\n", LineEnds::cr_lf},
                    StyleCase{"CrOnly", "ab\rcd\r", LineEnds::cr_lf},
                    StyleCase{"HighBytesAreNoLineEnds", "\x8d\x8a\n", LineEnds::lf},
                    StyleCase{"CrAtTheLastByteOfTheSample", std::string(SAMPLE - 1, 'x') + "\r\n",
                              LineEnds::cr_lf},
                    StyleCase{"CrPastTheSample", std::string(SAMPLE, 'x') + "\r\n", LineEnds::lf}),
    orvi_test::CaseName());

}  // namespace
