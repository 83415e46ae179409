// The real binary writing to a disk that fills up: writes made to fail by
// the system itself, through a file size limit, and /dev/full as the
// output of the "=" form.

#include <gtest/gtest.h>

#include <string>

#include "core/version.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_test::file_exists;
using orvi_test::read_file;
using orvi_test::write_file;

const std::string BANNER_AND_ECHO = std::string(orvi::BANNER) + "*EX$$\n";
const std::string PAGING_ERROR = "?OUT, Output error\n\a";
const std::string FINISH = "[Eof]\n?OUT, Output error, file not replaced\n\a";
// The reasons that follow it: the system's words for the first failure.
const std::string FILE_TOO_LARGE = "[File too large]\n";
const std::string DISK_FULL = "[No space left on device]\n";
const std::string PRIOR_BACKUP = "the version before\r\n";

std::string long_text() {
  std::string text;
  for (int line = 1; text.size() < 600000; ++line) {
    text += "line " + std::to_string(line) + " of a long file\r\n";
  }
  return text;
}

// The banner and the echo, any number of "?OUT" while paging (where the
// first one shows depends on the output's buffering), and the finish with
// its reason.
void expect_full_disk_transcript(const std::string& console, const std::string& reason) {
  const std::string finish = FINISH + reason;
  ASSERT_GE(console.size(), BANNER_AND_ECHO.size() + finish.size()) << console;
  EXPECT_EQ(console.substr(0, BANNER_AND_ECHO.size()), BANNER_AND_ECHO);
  EXPECT_EQ(console.substr(console.size() - finish.size()), finish);
  std::string middle = console.substr(BANNER_AND_ECHO.size(),
                                      console.size() - BANNER_AND_ECHO.size() - finish.size());
  while (middle.compare(0, PAGING_ERROR.size(), PAGING_ERROR) == 0) {
    middle.erase(0, PAGING_ERROR.size());
  }
  EXPECT_EQ(middle, "") << console;
}

TEST(FullDisk, AFileSizeLimitStopsTheOutputAndNothingIsReplaced) {
  struct Case {
    const char* argument;
    const char* output;
  };
  const long limit = 100000;
  const std::string text = long_text();
  for (const Case& c : {Case{"notes.txt", "notes.tmp"}, Case{"out.txt=notes.txt", "out.txt"}}) {
    SCOPED_TRACE(c.argument);
    orvi_test::TempDir dir;
    write_file(dir.file("notes.txt"), text);
    write_file(dir.file("notes.bak"), PRIOR_BACKUP);
    orvi_test::PipeOptions options;
    options.file_size_limit = limit;
    const orvi_test::ProcessResult r = orvi_test::run_piped(
        {orvi_test::orvi_binary(), c.argument}, orvi_test::esc("EX$$"), dir.path(), options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 255);
    expect_full_disk_transcript(r.console, FILE_TOO_LARGE);
    EXPECT_EQ(read_file(dir.file("notes.txt")), text);
    EXPECT_EQ(read_file(dir.file("notes.bak")), PRIOR_BACKUP);
    EXPECT_TRUE(file_exists(dir.file(c.output))) << "kept for salvage";
    EXPECT_LE(orvi_test::file_size(dir.file(c.output)), limit);
  }
}

TEST(FullDisk, DevFullAsTheOutputIsAnOutputError) {
  if (!file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  struct Case {
    const char* name;
    std::string text;
  };
  for (const Case& c : {Case{"short", "hello\r\n"}, Case{"long", long_text()}}) {
    SCOPED_TRACE(c.name);
    orvi_test::TempDir dir;
    write_file(dir.file("notes.txt"), c.text);
    const orvi_test::ProcessResult r = orvi_test::run_piped(
        {orvi_test::orvi_binary(), "/dev/full=notes.txt"}, orvi_test::esc("EX$$"), dir.path());
    EXPECT_EQ(r.status, 255);
    if (c.text.size() < 1000) {
      // One page, one write at the finish.
      EXPECT_EQ(r.console, BANNER_AND_ECHO + FINISH + DISK_FULL);
    } else {
      expect_full_disk_transcript(r.console, DISK_FULL);
    }
    EXPECT_EQ(read_file(dir.file("notes.txt")), c.text);
  }
}

}  // namespace
