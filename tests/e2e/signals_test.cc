// Signals from outside: ones ignored when the editor starts, and ones that
// come while the editor waits on another program (a FIFO that gives no
// input, or takes no output).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "e2e/e2e_util.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_e2e::kBanner;
using orvi_e2e::kLetter;
using orvi_test::esc;

class IgnoredAtStart : public testing::TestWithParam<int> {};

// A signal ignored when the editor starts (SIGHUP under nohup, SIGINT in a
// background job) stays ignored: the edit goes on and reaches the file.
TEST_P(IgnoredAtStart, StaysIgnored) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("letter.txt"), kLetter);
  orvi_test::PipeOptions options;
  options.ignored_signals = {GetParam()};
  orvi_test::PipeSession session({orvi_test::orvi_binary(), "letter.txt"}, dir.path(), options);
  session.send(esc("IX$$"));
  ASSERT_TRUE(
      orvi_test::wait_until([&] { return orvi_test::file_exists(dir.file("letter.tmp")); }));
  ASSERT_TRUE(orvi_test::wait_until_blocked(session.pid(), SYS_read, 0));
  ::kill(session.pid(), GetParam());
  session.send(esc("EX$$"));
  orvi_e2e::expect_x_put_before_the_letter(session.wait_exit(), dir.path());
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredAtStart, testing::Values(SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// The banner is out before the editor waits for anything: here, for a FIFO
// to give its first page. SIGTERM during that wait abandons the edit.
TEST(Signals, BannerIsOutBeforeTheFirstPageIsRead) {
  orvi_test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("in.fifo").c_str(), 0600), 0);
  orvi_test::PipeSession session({orvi_test::orvi_binary(), "out.txt=in.fifo"}, dir.path());
  ASSERT_TRUE(orvi_test::wait_until([&] { return session.console_so_far() == kBanner; }, 20000))
      << session.console_so_far();
  // The FIFO gets a writer that writes nothing: the first page waits.
  const int writer = ::open(dir.file("in.fifo").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_TRUE(orvi_test::wait_until([&] { return orvi_test::file_exists(dir.file("out.txt")); }));
  ASSERT_TRUE(orvi_test::wait_until_blocked(session.pid(), SYS_read, -1));
  ASSERT_NE(session.descriptor_target(0), "") << "keys are not read before the first page";
  ::kill(session.pid(), SIGTERM);
  const auto r = session.wait_exit();
  ::close(writer);
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(r.console, kBanner);
  EXPECT_FALSE(orvi_test::file_exists(dir.file("out.txt")));
}

// Text of more than a pipe holds and less than the output's block, so
// that all of it is written at the finish.
std::string text_for_a_fifo() {
  std::string text;
  while (text.size() < 200000) text += "a line that waits for a reader\r\n";
  return text;
}

// The finish writes the output in full before it holds the signals: an
// output FIFO that nobody reads makes it wait, and SIGTERM then abandons
// the edit instead of being held until the reader comes.
TEST(Signals, OutputThatWaitsAtTheFinishCanBeInterrupted) {
  orvi_test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("out.fifo").c_str(), 0600), 0);
  const std::string text = text_for_a_fifo();
  orvi_test::write_file(dir.file("in.txt"), text);
  // A reader that never reads.
  const int reader = ::open(dir.file("out.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  orvi_test::PipeSession session({orvi_test::orvi_binary(), "out.fifo=in.txt"}, dir.path());
  session.send(esc("EX$$"));
  ASSERT_TRUE(orvi_test::wait_until_blocked(session.pid(), SYS_write, -1));
  ::kill(session.pid(), SIGTERM);
  const auto r = session.wait_exit(20000);
  ::close(reader);
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(r.console, kBanner + "*EX$$\n[Eof]\n");
  EXPECT_EQ(orvi_test::read_file(dir.file("in.txt")), text);
}

}  // namespace

namespace {

enum class Left { abandoned, kept, salvaged };

struct Ending {
  const char* name;
  int signal;
  Left left;  // a hang-up keeps the work; a fault leaves the output
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class EndingSignals : public testing::TestWithParam<Ending> {};

// With keys from a script, every signal that ends the edit ends the program
// by that signal, SIGINT too, and dumps no core. SIGHUP keeps the work as
// letter.txt.hup; a fault leaves the output as it is; the others abandon
// the edit.
TEST_P(EndingSignals, EndTheProgramByTheSignal) {
  const Ending& e = GetParam();
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("letter.txt"), kLetter);
  orvi_test::PipeSession session({orvi_test::orvi_binary(), "letter.txt"}, dir.path());
  session.send(esc("IX$$"));
  ASSERT_TRUE(orvi_e2e::has_started(session, "/letter.tmp"));
  ASSERT_TRUE(
      orvi_test::wait_until([&] { return session.console_so_far() == kBanner + "*IX$$\n*"; }));
  ASSERT_TRUE(orvi_test::wait_until_blocked(session.pid(), SYS_read, 0));
  ::kill(session.pid(), e.signal);
  const auto r = session.wait_exit();
  EXPECT_EQ(r.signal, e.signal);
  EXPECT_FALSE(r.core_dumped);
  std::map<std::string, std::string> after = {{"letter.txt", kLetter}};
  if (e.left == Left::kept) after["letter.txt.hup"] = "X" + kLetter;
  if (e.left == Left::salvaged) after["letter.tmp"] = "";
  EXPECT_TRUE(orvi_e2e::same_files(orvi_test::read_tree(dir.path()), after));
  EXPECT_EQ(r.console,
            kBanner + "*IX$$\n*" +
                (e.left == Left::kept ? "[Output kept as 'letter.txt.hup']\n" : std::string()));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignals,
                         testing::Values(Ending{"Sighup", SIGHUP, Left::kept},
                                         Ending{"Sigterm", SIGTERM, Left::abandoned},
                                         Ending{"Sigint", SIGINT, Left::abandoned},
                                         Ending{"Sigquit", SIGQUIT, Left::abandoned},
                                         Ending{"Sigusr1", SIGUSR1, Left::abandoned},
                                         Ending{"Sigalrm", SIGALRM, Left::abandoned},
                                         Ending{"Sigxcpu", SIGXCPU, Left::abandoned},
                                         Ending{"Sigrtmin", SIGRTMIN, Left::abandoned},
                                         Ending{"Sigsegv", SIGSEGV, Left::salvaged},
                                         Ending{"Sigabrt", SIGABRT, Left::salvaged}),
                         orvi_test::CaseName());

// A hang-up writes an output that is not a regular file only without
// waiting: to a FIFO whose reader reads nothing, the completion stops when
// the FIFO is full. Nothing is printed, nothing is deleted, and the program
// ends by the signal.
TEST(EndingSignals, AHangUpNeverWaitsOnAFifoOutput) {
  orvi_test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("out.fifo").c_str(), 0600), 0);
  const std::string text = text_for_a_fifo();
  orvi_test::write_file(dir.file("in.txt"), text);
  const int reader = ::open(dir.file("out.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  orvi_test::PipeSession session({orvi_test::orvi_binary(), "out.fifo=in.txt"}, dir.path());
  session.send(esc("IX$$"));
  ASSERT_TRUE(
      orvi_test::wait_until([&] { return session.console_so_far() == kBanner + "*IX$$\n*"; }));
  ASSERT_TRUE(orvi_test::wait_until_blocked(session.pid(), SYS_read, 0));
  ::kill(session.pid(), SIGHUP);
  const auto r = session.wait_exit(20000);
  ::close(reader);
  EXPECT_EQ(r.signal, SIGHUP);
  EXPECT_EQ(r.console, kBanner + "*IX$$\n*");
  const std::map<std::string, std::string> after = {{"in.txt", text}, {"out.fifo", "(fifo)"}};
  EXPECT_TRUE(orvi_e2e::same_files(orvi_test::read_tree(dir.path()), after));
}

}  // namespace
