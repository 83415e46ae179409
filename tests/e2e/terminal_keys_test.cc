// The terminal's habits under a pseudo-terminal: function keys pressed
// while a command string is typed, and the progress line of long work,
// also when a signal ends it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "support/case_name.h"
#include "support/key_notation.h"
#include "support/page_model.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_e2e::kBanner;
using orvi_e2e::kLetter;
using orvi_e2e::kShownBanner;
using orvi_test::PtySession;

// The keys a user's terminal sends for them.
struct FunctionKeyCase {
  const char* name;
  std::string sequence;
};

void PrintTo(const FunctionKeyCase& c, std::ostream* os) { *os << c.name; }

class FunctionKey : public testing::TestWithParam<FunctionKeyCase> {};

// Pressed after the ESC that ends a text argument, the key is refused with
// one bell, and that ESC is still the string's last key: the ESC typed
// next ends the string.
TEST_P(FunctionKey, PressedInAStringIsRefusedWithOneBell) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("letter.txt"), kLetter);
  PtySession pty({orvi_test::orvi_binary(), "letter.txt"}, dir.path());
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send("IHello \x1b");
  ASSERT_TRUE(pty.wait_for("IHello $"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send(GetParam().sequence);
  ASSERT_TRUE(pty.wait_for("\a"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send("\x1b");
  ASSERT_TRUE(pty.wait_for("$\r\n*"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send("EX\x1b\x1b");
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, kShownBanner + "*IHello $\a$\r\n*EX$$\r\n[Eof]\r\n");
  EXPECT_EQ(orvi_test::read_file(dir.file("letter.txt")), "Hello " + kLetter);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, FunctionKey,
    testing::Values(FunctionKeyCase{"Up", "\x1b[A"}, FunctionKeyCase{"Left", "\x1b[D"},
                    FunctionKeyCase{"Home", "\x1b[H"},
                    FunctionKeyCase{"HomeAsAKeypadKey", "\x1b[1~"},
                    FunctionKeyCase{"End", "\x1bOF"}, FunctionKeyCase{"Delete", "\x1b[3~"},
                    FunctionKeyCase{"F1", "\x1bOP"}, FunctionKeyCase{"F5", "\x1b[15~"},
                    FunctionKeyCase{"ControlRight", "\x1b[1;5C"},
                    FunctionKeyCase{"LinuxConsoleF1", "\x1b[[A"}),
    orvi_test::CaseName());

// The bytes of "FSfoo$[1]$$" reach the editor in `writes`, each sent once
// the editor awaits a key.
void replace_foo(const std::vector<std::string>& writes) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("notes.txt"), "a foo b\r\n");
  PtySession pty({orvi_test::orvi_binary(), "notes.txt"}, dir.path());
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  for (const std::string& keys : writes) {
    ASSERT_TRUE(pty.wait_until_awaiting_key());
    ::usleep(50 * 1000);
    pty.send(keys);
  }
  ASSERT_TRUE(pty.wait_for("$$\r\n*"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send("EX\x1b\x1b");
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, kShownBanner + "*FSfoo$[1]$$\r\n*EX$$\r\n[Eof]\r\n");
  EXPECT_EQ(orvi_test::read_file(dir.file("notes.txt")), "a [1] b\r\n");
}

// Pasted, every byte is waiting behind the one before: the ESC and the
// "[1]" after it stay keys.
TEST(FunctionKeys, NeverFormInAPaste) { replace_foo({"FSfoo\x1b[1]\x1b\x1b"}); }

// An ESC that nothing waits behind is a key; the "[" typed 50 ms later
// starts nothing.
TEST(FunctionKeys, NeverFormFromKeysTypedApart) { replace_foo({"FSfoo\x1b", "[1]\x1b\x1b"}); }

// Numbered lines, enough for `pages` pages or a little more.
std::string pages_of_lines(int pages) {
  std::string text;
  char line[32];
  for (int i = 0; text.size() < static_cast<std::size_t>(pages) * 21400; ++i) {
    std::snprintf(line, sizeof line, "line %06d\r\n", i);
    text += line;
  }
  return text;
}

// The program's command line with the stepping clock in front of the
// system's, 300 ms on at each reading; when `wait_at` is given, its
// reading of that number first waits for a signal.
std::vector<std::string> with_stepping_clock(const std::string& file, int wait_at = 0) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {
      "/usr/bin/env",
      std::string("LD_PRELOAD=") + ORVI_STEPPING_CLOCK,
      "ORVI_TEST_CLOCK_STEP_MS=300",
      "ORVI_TEST_CLOCK_WAIT_AT=" + std::to_string(wait_at),
      std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0",
      orvi_test::orvi_binary(),
      file};
}

// An N through twenty pages, by a clock that says each page takes 300 ms:
// the line "[ nn%]" shows from the fifth page on, climbing, and is erased
// before "[Eof]". Without it, the terminal shows what a script's
// transcript holds; the transcript through a pipe never holds it.
TEST(Progress, ShowsOnTheTerminalAndIsErased) {
  const std::string text = pages_of_lines(20);
  const std::string keys = "Nzzz\x1b\x1b";

  orvi_test::TempDir piped_dir;
  orvi_test::write_file(piped_dir.file("lines.txt"), text);
  const auto piped =
      orvi_test::run_piped(with_stepping_clock("lines.txt"), keys + "EX\x1b\x1b", piped_dir.path());
  EXPECT_EQ(piped.status, 2);  // the search failed
  EXPECT_EQ(piped.console, kBanner + "*Nzzz$$\n[Eof]\n?SRH, Search failure 'zzz'\n\a*EX$$\n");

  orvi_test::TempDir pty_dir;
  orvi_test::write_file(pty_dir.file("lines.txt"), text);
  PtySession pty(with_stepping_clock("lines.txt"), pty_dir.path());
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send(keys);
  ASSERT_TRUE(pty.wait_for("Search failure 'zzz'\r\n\a*"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send("EX\x1b\x1b");
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(orvi_test::read_file(pty_dir.file("lines.txt")), text);

  const std::string echo = kShownBanner + "*Nzzz$$\r\n";
  ASSERT_EQ(r.console.compare(0, echo.size(), echo), 0) << r.console;
  const std::string erase = "\r      \r";
  const std::size_t erased = r.console.find(erase + "[Eof]\r\n");
  ASSERT_NE(erased, std::string::npos) << r.console;
  const std::string shown = r.console.substr(echo.size(), erased - echo.size());
  // Nothing but the line, again and again, with a rising share.
  const std::regex line("\r\\[([ 0-9]{2}[0-9])%\\]");
  int lines = 0;
  int last = -1;
  std::size_t covered = 0;
  for (std::sregex_iterator it(shown.begin(), shown.end(), line), end; it != end; ++it) {
    EXPECT_EQ(static_cast<std::size_t>(it->position()), covered) << shown;
    covered = static_cast<std::size_t>(it->position() + it->length());
    const int percent = std::atoi((*it)[1].str().c_str());
    EXPECT_GT(percent, last);
    EXPECT_LE(percent, 99);
    last = percent;
    ++lines;
  }
  EXPECT_EQ(covered, shown.size()) << shown;
  // N reads every page after the first, each 300 ms after the one before:
  // the first four are within the command's first second.
  orvi_test::PageModel model(text);
  model.read_page();
  int reads = 0;
  while (model.write_page() != "[Eof]\n") ++reads;
  EXPECT_EQ(lines, reads - 4) << shown;

  std::string without_progress =
      r.console.substr(0, echo.size()) + r.console.substr(erased + erase.size());
  EXPECT_EQ(without_progress, orvi_e2e::shown_on_a_terminal(piped.console));
}

// A signal that ends the program during long work.
struct EndingCase {
  const char* name;
  int signal;
  bool output_moved;  // the output is renamed away first: no work is kept
  int status;         // for a program that exits; -1 when the signal ends it
  std::string after;  // what shows after the erase
  const char* whole;  // a file beside the input that holds the whole text
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class ProgressAtAnEnd : public testing::TestWithParam<EndingCase> {};

// The line "[ nn%]" shows when a signal ends the edit in the middle of an
// N: the line is erased first, so that what follows (the hang-up's message,
// the shell's prompt) starts a line of its own. Nothing else is left.
TEST_P(ProgressAtAnEnd, IsErasedFirst) {
  const EndingCase& c = GetParam();
  const std::string text = pages_of_lines(20);
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("lines.txt"), text);
  // The clock is read a few times at the start, then at each page: N shows
  // the line from its fifth page on, and the twelfth reading, past that,
  // waits.
  PtySession pty(with_stepping_clock("lines.txt", 12), dir.path());
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send("Nzzz\x1b\x1b");
  ASSERT_TRUE(pty.wait_for("%]"));
  ASSERT_TRUE(orvi_test::wait_until_blocked(pty.pid(), SYS_rt_sigsuspend, -1));
  if (c.output_moved) {
    ASSERT_EQ(::rename(dir.file("lines.tmp").c_str(), dir.file("moved.tmp").c_str()), 0);
  }
  pty.send_signal(c.signal);
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.signal, c.status == -1 ? c.signal : 0);
  EXPECT_FALSE(r.core_dumped);

  const std::string echo = kShownBanner + "*Nzzz$$\r\n";
  ASSERT_EQ(r.console.compare(0, echo.size(), echo), 0) << r.console;
  const std::string erase = "\r      \r";
  const std::size_t erased = r.console.rfind(erase);
  ASSERT_NE(erased, std::string::npos) << r.console;
  EXPECT_TRUE(std::regex_match(r.console.substr(echo.size(), erased - echo.size()),
                               std::regex("(\r\\[[ 0-9]{2}[0-9]%\\])+")))
      << r.console;
  EXPECT_EQ(r.console.substr(erased + erase.size()), c.after);
  EXPECT_EQ(orvi_test::read_file(dir.file("lines.txt")), text);
  if (c.whole != nullptr) {
    EXPECT_EQ(orvi_test::read_file(dir.file(c.whole)), text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, ProgressAtAnEnd,
    testing::Values(EndingCase{"InterruptKey", SIGINT, false, 0, "", nullptr},
                    EndingCase{"Quit", SIGQUIT, false, -1, "", nullptr},
                    EndingCase{"Fault", SIGSEGV, false, -1, "", nullptr},
                    EndingCase{"HangUpKeepsTheWork", SIGTERM, false, -1,
                               "[Output kept as 'lines.txt.hup']\r\n", "lines.txt.hup"},
                    EndingCase{"HangUpKeepsNothing", SIGHUP, true, -1, "", "moved.tmp"}),
    orvi_test::CaseName());

}  // namespace
