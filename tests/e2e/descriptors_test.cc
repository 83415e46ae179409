// The editor started with standard descriptors closed, and with a console
// that has gone away.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/strings.h"
#include "support/temp_dir.h"

namespace {

using orvi_e2e::kBanner;
using orvi_e2e::kLetter;
using orvi_e2e::same_files;
using orvi_e2e::same_text;
using orvi_test::ends_with;
using orvi_test::esc;

bool is_closed(const std::vector<int>& closed, int fd) {
  for (int c : closed) {
    if (c == fd) return true;
  }
  return false;
}

struct ClosedCase {
  const char* name;
  std::vector<int> closed;
};

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class ClosedOutputDescriptors : public testing::TestWithParam<ClosedCase> {};

// With standard output or standard error closed, the editor still edits,
// and neither the input nor the output file takes a standard descriptor's
// place: the closed ones are on /dev/null.
TEST_P(ClosedOutputDescriptors, EditWorksAndFilesKeepOffTheStandardDescriptors) {
  const ClosedCase& c = GetParam();
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("letter.txt"), kLetter);
  orvi_test::PipeOptions options;
  options.closed_descriptors = c.closed;
  orvi_test::PipeSession session({orvi_test::orvi_binary(), "letter.txt"}, dir.path(), options);

  // The output exists and is open once the editor awaits its first key.
  ASSERT_TRUE(orvi_test::wait_until([&] {
    for (const auto& [fd, target] : session.descriptors()) {
      if (ends_with(target, "/letter.tmp")) return true;
    }
    return false;
  }));
  for (int fd = 0; fd <= 2; ++fd) {
    const std::string target = session.descriptor_target(fd);
    SCOPED_TRACE("descriptor " + std::to_string(fd) + " -> " + target);
    EXPECT_FALSE(ends_with(target, "/letter.tmp"));
    EXPECT_FALSE(ends_with(target, "/letter.txt"));
    if (is_closed(c.closed, fd)) {
      EXPECT_EQ(target, "/dev/null");
    }
  }

  session.send(esc("IX$$EX$$"));
  const auto r = session.wait_exit();
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0);
  if (!is_closed(c.closed, 2)) {
    EXPECT_EQ(r.console, kBanner + "*IX$$\n*EX$$\n[Eof]\n");
  }
  EXPECT_EQ(r.output, "");
  const std::map<std::string, std::string> after = {{"letter.txt", "X" + kLetter},
                                                    {"letter.bak", kLetter}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ClosedOutputDescriptors,
                         testing::Values(ClosedCase{"StandardOutput", {1}},
                                         ClosedCase{"StandardError", {2}},
                                         ClosedCase{"OutputAndError", {1, 2}}),
                         orvi_test::CaseName());

// A long input, so that the editor's reading of its first page leaves much
// of it unread: a keyboard that read the input file by mistake would echo
// its lines and, at their end, find a command string that ends the edit.
std::string long_input() {
  std::string s;
  for (int i = 0; i < 100000; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s + esc("$$EX$$");
}

// An edit of letter.txt, holding `text`, that ended at its first key as at
// the end of the input: status 1, and the file as it was, alone.
void expect_ended_at_the_first_key(const orvi_test::ProcessResult& r, const orvi_test::TempDir& dir,
                                   const std::string& text) {
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  const std::map<std::string, std::string> after = {{"letter.txt", text}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

// A closed standard input reads as an empty one: the first key is the end
// of input, which abandons the edit with status 1 and leaves the files.
TEST(ClosedInput, ReadsAsAnEmptyScript) {
  orvi_test::TempDir dir;
  const std::string text = long_input();
  orvi_test::write_file(dir.file("letter.txt"), text);
  orvi_test::PipeOptions options;
  options.closed_descriptors = {0};
  const auto r =
      orvi_test::run_piped({orvi_test::orvi_binary(), "letter.txt"}, "", dir.path(), options);
  EXPECT_TRUE(same_text(r.console, kBanner + "*"));
  expect_ended_at_the_first_key(r, dir, text);
}

TEST(ClosedInput, AllThreeClosed) {
  orvi_test::TempDir dir;
  const std::string text = long_input();
  orvi_test::write_file(dir.file("letter.txt"), text);
  orvi_test::PipeOptions options;
  options.closed_descriptors = {0, 1, 2};
  const auto r =
      orvi_test::run_piped({orvi_test::orvi_binary(), "letter.txt"}, "", dir.path(), options);
  EXPECT_EQ(r.console, "");
  expect_ended_at_the_first_key(r, dir, text);
}

// A standard input that is open but cannot be read (open for writing only,
// as nohup leaves it in place of a terminal) ends as an empty script does:
// status 1 at the first key, and the files as they were.
TEST(UnreadableInput, EndsTheEditAsTheEndOfInput) {
  orvi_test::TempDir dir;
  const std::string text = long_input();
  orvi_test::write_file(dir.file("letter.txt"), text);
  const auto r = orvi_test::run_piped(
      {"/bin/sh", "-c", "exec \"$0\" letter.txt 0>/dev/null", orvi_test::orvi_binary()}, "",
      dir.path());
  EXPECT_TRUE(same_text(r.console, kBanner + "*"));
  expect_ended_at_the_first_key(r, dir, text);
}

class ClosedWithoutDevNull : public testing::TestWithParam<ClosedCase> {};

// With a standard descriptor closed and no /dev/null to put there (as in a
// bare container), the editor stops at once with status 1: it opens no
// file, which could take the closed descriptor's place and receive the
// console's text, and prints nothing.
TEST_P(ClosedWithoutDevNull, StopsAtOnceAndTouchesNothing) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("letter.txt"), kLetter);
  orvi_test::PipeOptions options;
  options.closed_descriptors = GetParam().closed;
  options.without_dev_null = true;
  const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), "letter.txt"}, esc("IX$$EX$$"),
                                      dir.path(), options);
  if (r.status == orvi_test::kNoPrivateDev) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(r.output, "");
  const std::map<std::string, std::string> after = {{"letter.txt", kLetter}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ClosedWithoutDevNull,
                         testing::Values(ClosedCase{"StandardInput", {0}},
                                         ClosedCase{"StandardError", {2}},
                                         ClosedCase{"OutputAndError", {1, 2}},
                                         ClosedCase{"AllThree", {0, 1, 2}}),
                         orvi_test::CaseName());

// SIGPIPE is ignored: with a console whose reader has gone, every console
// write fails, and still the edit completes and the file is replaced.
TEST(ConsoleGone, EditCompletesAndTheFileIsReplaced) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("letter.txt"), kLetter);
  orvi_test::PipeOptions options;
  options.console_reader_gone = true;
  const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), "letter.txt"},
                                      esc("HT$$SJohn$-4DIJane$HT$$EX$$"), dir.path(), options);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0);
  const std::map<std::string, std::string> after = {{"letter.txt", "Dear Jane,\r\nbye\r\n"},
                                                    {"letter.bak", kLetter}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

}  // namespace
