// The input's first read fixes the edit's line-end style, from what
// that read returned; later reads never change it.

#include "files/input_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/case_name.h"
#include "support/editor_harness.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace {

using orvi::LineEnds;

struct FirstReadCase {
  const char* name;
  std::string contents;
  unsigned long read_limit;  ///< 0: reads return what was asked
  LineEnds want;
};

std::ostream& operator<<(std::ostream& os, const FirstReadCase& c) { return os << c.name; }

class FirstRead : public testing::TestWithParam<FirstReadCase> {};

TEST_P(FirstRead, FixesTheStyle) {
  const FirstReadCase& c = GetParam();
  orvi_test::FaultFileSystem fs;
  fs.limit_reads(c.read_limit);
  orvi_test::EditorHarness h(c.contents, fs);
  h.read_first_page();
  EXPECT_EQ(h.edit().line_ends(), c.want);
  // Later pages never change it.
  h.execute("<P>");
  EXPECT_EQ(h.z(), 0);
  EXPECT_EQ(h.edit().line_ends(), c.want);
}

const std::string LINE = "text of one line\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, FirstRead,
    testing::Values(FirstReadCase{"EmptyFile", "", 0, LineEnds::lf},
                    FirstReadCase{"CrLfFile", LINE, 0, LineEnds::cr_lf},
                    FirstReadCase{"LfFile", "one\ntwo\r\n", 0, LineEnds::lf},
                    FirstReadCase{"CrOnlyFile", "one\rtwo\r", 0, LineEnds::cr_lf},
                    FirstReadCase{"ShortFirstReadWithoutALineEnd", "abc\r\ndef\r\n", 3,
                                  LineEnds::lf},
                    FirstReadCase{"ShortFirstReadWithTheCr", "abc\r\ndef\r\n", 4, LineEnds::cr_lf},
                    FirstReadCase{"ManyPagesOfCrLf",
                                  [] {
                                    std::string s;
                                    while (s.size() < 100000) s += LINE;
                                    return s;
                                  }(),
                                  0, LineEnds::cr_lf}),
    orvi_test::CaseName());

// A new or empty file is an LF file: Enter inserts an LF.
TEST(FirstRead, AnEmptyFileTakesTypedLineEndsAsLf) {
  orvi_test::EditorHarness h("");
  EXPECT_EQ(h.run("Ione\rtwo\r$$EX$$"), orvi::EditOutcome::ended);
  EXPECT_EQ(h.output(), "one\ntwo\n");
}

// The end of the input and a failed read both end the reading for good;
// only the failure is marked as one.
TEST(Refill, AFailedReadIsMarkedAndEndsTheInput) {
  const struct {
    const char* name;
    long failing_read;  ///< 0: none fails
    bool read_failed;
    std::size_t taken;
  } cases[] = {
      {"TheEnd", 0, false, 4}, {"FirstReadFails", 1, true, 0}, {"SecondReadFails", 2, true, 4}};
  for (const auto& c : cases) {
    orvi_test::TempDir dir;
    orvi_test::write_file(dir.file("in.txt"), "abc\n");
    orvi_test::FaultFileSystem fs;
    if (c.failing_read != 0) fs.fail_call("read", c.failing_read);
    auto in = std::make_unique<orvi::InputFile>();
    in->fd = fs.open_read(dir.file("in.txt"));
    ASSERT_GE(in->fd, 0);
    std::size_t taken = 0;
    while (in->refill(fs)) {
      taken += in->available();
      in->next = in->end;
    }
    EXPECT_EQ(taken, c.taken) << c.name;
    EXPECT_TRUE(in->at_eof) << c.name;
    EXPECT_EQ(in->read_failed, c.read_failed) << c.name;
    const long calls = fs.call_count();
    EXPECT_FALSE(in->refill(fs)) << c.name;
    EXPECT_EQ(fs.call_count(), calls) << c.name << ": no read after the end";
    fs.close(in->fd);
  }
}

}  // namespace
