// Interrupting the editor while it is busy: during EX of a large file and
// during a typeout that waits on the terminal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_e2e::kShownBanner;
using orvi_test::esc;
using orvi_test::PtySession;

// Lines of 64 characters with CR LF ends, and a form feed after every
// fourth line, so that EX writes many short pages and prints "[Page]" after
// each one. A block holds whole pages.
constexpr long kLineLength = 64;
constexpr long kLinesPerPage = 4;
constexpr long kPageLength = kLineLength * kLinesPerPage + 1;
constexpr long kPagesPerBlock = 4096;
constexpr long kBlocks = 100;  // 100 blocks of about 1 MB
constexpr long kFileSize = kPageLength * kPagesPerBlock * kBlocks;

std::string block_of_pages(long block) {
  std::string s;
  s.reserve(kPageLength * kPagesPerBlock);
  char line[kLineLength + 1];
  for (long p = 0; p < kPagesPerBlock; ++p) {
    for (long i = 0; i < kLinesPerPage; ++i) {
      std::snprintf(line, sizeof line,
                    "line %010ld of a large file that EX is to copy............\r\n",
                    (block * kPagesPerBlock + p) * kLinesPerPage + i);
      s.append(line, kLineLength);
    }
    s += '\f';
  }
  return s;
}

void write_large_file(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (long b = 0; b < kBlocks; ++b) {
    const std::string block = block_of_pages(b);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  ASSERT_TRUE(out.good());
}

// Compares a block at a time, so that no 100 MB strings are needed.
testing::AssertionResult holds_the_large_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string block(kPageLength * kPagesPerBlock, '\0');
  for (long b = 0; b < kBlocks; ++b) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    if (in.gcount() != static_cast<std::streamsize>(block.size()) || block != block_of_pages(b)) {
      return testing::AssertionFailure() << path << " differs in block " << b;
    }
  }
  if (in.peek() != std::ifstream::traits_type::eof()) {
    return testing::AssertionFailure() << path << " is longer than it was";
  }
  return testing::AssertionSuccess();
}

struct Interrupt {
  const char* name;
  std::string key;  // typed, or
  int signal;       // sent
  bool hang_up;     // a hang-up (at a terminal, SIGHUP and SIGTERM)
};

void PrintTo(const Interrupt& i, std::ostream* os) { *os << i.name; }

// The interrupt key, and the signals of a hang-up.
const Interrupt kInterrupts[] = {
    {"CtrlC", "\x03", 0, false}, {"Sigterm", "", SIGTERM, true}, {"Sighup", "", SIGHUP, true}};

void interrupt(PtySession& pty, const Interrupt& how) {
  if (how.signal != 0) {
    pty.send_signal(how.signal);
  } else {
    pty.send(how.key);
  }
}

class InterruptedEx : public testing::TestWithParam<Interrupt> {};

// Once EX has begun to write the output, the interrupt abandons the edit:
// status 0, no output left, the input as it was, the terminal restored. A
// hang-up is held instead: the user asked for the replacement, and it goes
// ahead, with status 0 and no .hup. The test reads nothing from the
// terminal while EX runs, so the "[Page]" messages fill it and EX waits,
// with part of the file written, until the interrupt comes: however slow
// the machine, the interrupt is not late.
TEST_P(InterruptedEx, AbandonsTheEditOrHoldsAHangUp) {
  orvi_test::TempDir dir;
  const std::string input = dir.file("big.txt");
  const std::string output = dir.file("big.tmp");
  write_large_file(input);
  ASSERT_EQ(orvi_test::file_size(input), kFileSize);

  PtySession pty({orvi_test::orvi_binary(), "big.txt"}, dir.path());
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  ASSERT_EQ(orvi_test::file_size(output), 0);
  pty.send(esc("EX$$"));
  ASSERT_TRUE(orvi_test::wait_until([&] { return orvi_test::file_size(output) > 0; }));
  ASSERT_TRUE(pty.wait_until_blocked_in(SYS_write, 2));
  EXPECT_LT(orvi_test::file_size(output), kFileSize / 2);
  interrupt(pty, GetParam());
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("EX$$\r\n[Page]\r\n[Page]\r\n"), std::string::npos);
  if (!GetParam().hang_up) {
    EXPECT_EQ(r.console.find("[Eof]"), std::string::npos);
  }
  EXPECT_EQ(pty.terminal_settings(), pty.settings_before_start());
  EXPECT_FALSE(orvi_test::file_exists(output));
  EXPECT_FALSE(orvi_test::file_exists(input + ".hup"));
  EXPECT_TRUE(holds_the_large_file(input));
  if (GetParam().hang_up) {
    EXPECT_TRUE(holds_the_large_file(dir.file("big.bak")));
  } else {
    EXPECT_FALSE(orvi_test::file_exists(dir.file("big.bak")));
  }
}

INSTANTIATE_TEST_SUITE_P(Interrupt, InterruptedEx, testing::ValuesIn(kInterrupts),
                         orvi_test::CaseName());

class InterruptedTypeout : public testing::TestWithParam<Interrupt> {};

// A typeout that the terminal holds up (nobody reads it) is interrupted as
// well: the editor does not wait for the terminal to take its output. The
// interrupt key abandons the edit; a hang-up keeps the work as a.txt.hup
// and ends the program by its signal.
TEST_P(InterruptedTypeout, AbandonsTheEditOrKeepsTheWork) {
  orvi_test::TempDir dir;
  const std::string text(32000, 'x');
  orvi_test::write_file(dir.file("a.txt"), text);
  PtySession pty({orvi_test::orvi_binary(), "a.txt"}, dir.path());
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  pty.send(esc("100<HT>$$"));
  ASSERT_TRUE(pty.wait_for("xxxx", 30000, 64));
  interrupt(pty, GetParam());
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.signal, GetParam().signal);
  EXPECT_EQ(r.status, GetParam().hang_up ? -1 : 0);
  EXPECT_EQ(pty.terminal_settings(), pty.settings_before_start());
  std::map<std::string, std::string> after = {{"a.txt", text}};
  if (GetParam().hang_up) after["a.txt.hup"] = text;
  EXPECT_TRUE(orvi_e2e::same_files(orvi_test::read_tree(dir.path()), after));
}

INSTANTIATE_TEST_SUITE_P(Interrupt, InterruptedTypeout, testing::ValuesIn(kInterrupts),
                         orvi_test::CaseName());

}  // namespace
