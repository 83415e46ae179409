// The editor under a pseudo-terminal, as a user at a terminal runs it: echo,
// the editing keys, keys typed ahead, ^O, and the terminal's settings on
// every way out.

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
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

using orvi_e2e::expect_raw;
using orvi_e2e::kShownBanner;
using orvi_e2e::same_files;
using orvi_e2e::same_text;
using orvi_e2e::users_settings;
using orvi_test::esc;
using orvi_test::PtySession;

class Terminal : public testing::Test {
 protected:
  void start(const std::string& text) {
    orvi_test::write_file(dir_.file("a.txt"), text);
    const struct termios settings = users_settings();
    pty_ = std::make_unique<PtySession>(std::vector<std::string>{orvi_test::orvi_binary(), "a.txt"},
                                        dir_.path(), &settings);
    ASSERT_TRUE(pty_->wait_for(kShownBanner + "*")) << pty_->screen();
  }

  // Types keys ("$" for ESC) and waits for what they show and for the
  // editor to await the next key, so that no key is typed ahead.
  void type(const std::string& keys, const std::string& shown) {
    pty_->send(esc(keys));
    ASSERT_TRUE(pty_->wait_for(shown)) << testing::PrintToString(pty_->unconsumed());
    ASSERT_TRUE(pty_->wait_until_awaiting_key());
  }

  // Types keys that start a long typeout and waits for their echo only.
  void start_typeout(const std::string& keys, const std::string& shown) {
    pty_->send(esc(keys));
    ASSERT_TRUE(pty_->wait_for(shown)) << testing::PrintToString(pty_->unconsumed());
  }

  // Ends with EX and checks the status and the restored terminal.
  void end_with_ex() {
    pty_->send(esc("EX$$"));
    ASSERT_TRUE(pty_->wait_for("EX$$\r\n[Eof]\r\n")) << pty_->unconsumed();
    const auto r = pty_->wait_exit();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(pty_->terminal_settings(), pty_->settings_before_start());
  }

  std::string text_of(const std::string& name) { return orvi_test::read_file(dir_.file(name)); }

  orvi_test::TempDir dir_;
  std::unique_ptr<PtySession> pty_;
};

TEST_F(Terminal, TypedKeysEchoAndTheTypeoutShowsThem) {
  start("abc\r\n");
  expect_raw(pty_->terminal_attributes());
  type("IHello\x01$$", "IHello^A$$\r\n*");
  type("HT$$", "HT$$\r\nHello^Aabc\r\n*");
  end_with_ex();
  EXPECT_EQ(pty_->screen(),
            kShownBanner + "*IHello^A$$\r\n*HT$$\r\nHello^Aabc\r\n*EX$$\r\n[Eof]\r\n");
  EXPECT_EQ(text_of("a.txt"),
            "Hello\x01"
            "abc\r\n");
}

// ^O, ^S, ^Q, ^V, ^\ and ^Z typed into a command string are keys like any
// other: the terminal neither stops, quotes nor signals on them.
TEST_F(Terminal, ControlKeysArriveAsKeys) {
  start("abc\r\n");
  type("I\x0f\x13\x11\x16\x1c\x1a$$", "I^O^S^Q^V^\\^Z$$\r\n*");
  end_with_ex();
  EXPECT_EQ(text_of("a.txt"),
            "\x0f\x13\x11\x16\x1c\x1a"
            "abc\r\n");
}

// After Enter, the first rubout takes the line feed ("\b \b\b \b"), the
// second the carriage return, and retypes the line it had ended.
TEST_F(Terminal, RuboutOfALineEnd) {
  start("abc\r\n");
  type("IAB\r", "IAB\r\n");
  type("\x7f", "\b \b\b \b");
  type("\x7f", "IAB");
  type("C$$", "C$$\r\n*");
  type("HT$$", "HT$$\r\nABCabc\r\n*");
  end_with_ex();
  EXPECT_EQ(pty_->screen(),
            kShownBanner + "*IAB\r\n\b \b\b \bIABC$$\r\n*HT$$\r\nABCabc\r\n*EX$$\r\n[Eof]\r\n");
  EXPECT_EQ(text_of("a.txt"), "ABCabc\r\n");
}

TEST_F(Terminal, RuboutOfOrdinaryAndControlKeys) {
  start("abc\r\n");
  type("IAB\x02", "IAB^B");
  type("\x7f", "\b \b\b \b");
  type("\x08", "\b \b");
  type("$$", "$$\r\n*");
  end_with_ex();
  EXPECT_EQ(text_of("a.txt"), "Aabc\r\n");
}

// ^U on a later line cuts back to the carriage return that ended the line
// before (what follows comes right after it, without a line feed); on the
// first line it discards the whole string and prompts again.
TEST_F(Terminal, CtrlUKillsTheLine) {
  start("abc\r\n");
  type("IA\r", "IA\r\n");
  type("BC\x15", "BC^U\r\n");
  type("D$$", "D$$\r\n*");
  type("HT$$", "HT$$\r\nA\r\nDabc\r\n*");
  type("IXYZ\x15", "IXYZ^U\r\n*");
  type("Z=$$", "Z=$$\r\n8\r\n*");
  end_with_ex();
  EXPECT_EQ(pty_->screen(), kShownBanner +
                                "*IA\r\nBC^U\r\nD$$\r\n*HT$$\r\nA\r\nDabc\r\n*IXYZ^U\r\n*Z=$$\r\n"
                                "8\r\n*EX$$\r\n[Eof]\r\n");
  EXPECT_EQ(text_of("a.txt"), "A\rDabc\r\n");
}

// Keys typed while the editor is busy with a long typeout (one without new
// lines or tabs, so the typeout itself reads no keys) are discarded before
// the next prompt.
TEST_F(Terminal, KeysTypedAheadOfThePromptAreDiscarded) {
  start(std::string(32000, 'x'));
  // The keys go right after the command, so they wait through the whole
  // typeout however much of it the terminal takes in at once.
  start_typeout("3<HT>$$IJUNK$", "3<HT>$$\r\n");
  const std::size_t typeout_start = pty_->consumed();
  ASSERT_TRUE(pty_->wait_for("x*"));
  const std::size_t typeout_end = pty_->consumed() - 1;
  EXPECT_TRUE(same_text(pty_->screen().substr(typeout_start, typeout_end - typeout_start),
                        std::string(3 * 32000, 'x')));
  type("Z=$$", "Z=$$\r\n32000\r\n*");
  EXPECT_EQ(pty_->screen().substr(typeout_end), "*Z=$$\r\n32000\r\n*");
  end_with_ex();
  EXPECT_EQ(text_of("a.txt"), std::string(32000, 'x'));
}

// A file of lines 40 characters long; the first page takes 534 of them.
std::string lines_file() {
  std::string s;
  char line[64];
  for (int i = 0; i < 800; ++i) {
    std::snprintf(line, sizeof line, "line %04d: text to fill up the buffer.\r\n", i);
    s += line;
  }
  return s;
}

// ^O typed while HT types a full buffer stops the typeout at the next line
// end; the prompt after it types again.
TEST_F(Terminal, CtrlOStopsTheTypeoutUntilTheNextPrompt) {
  const std::string file = lines_file();
  ASSERT_EQ(file.size(), 800u * 40);
  start(file);
  // Fill the buffer to nearly its 32000 characters: 106 more lines of 100.
  const std::string added(98, '+');
  type("ZJ106<I" + added + "$13I$10I$>$$", "$>$$\r\n*");
  type("Z=$$", "Z=$$\r\n31960\r\n*");
  std::string buffer = file.substr(0, 534 * 40);
  for (int i = 0; i < 106; ++i) buffer += added + "\r\n";

  // The ^O goes right after the command, so it is waiting when the first
  // line of the typeout ends, however much the terminal takes in at once.
  start_typeout("HT$$\x0f", "HT$$\r\n");
  const std::size_t typeout_start = pty_->consumed();
  ASSERT_TRUE(pty_->wait_for("^O\r\n*"));
  const std::string stopped = pty_->screen().substr(
      typeout_start, pty_->consumed() - std::string("^O\r\n*").size() - typeout_start);
  EXPECT_LT(stopped.size(), buffer.size());
  EXPECT_EQ(buffer.compare(0, stopped.size(), stopped), 0) << "not a part of the buffer";
  EXPECT_EQ(stopped.substr(stopped.size() - 2), "\r\n") << "not stopped at a line end";

  start_typeout("HT$$", "HT$$\r\n");
  const std::size_t again_start = pty_->consumed();
  ASSERT_TRUE(pty_->wait_for(buffer.substr(buffer.size() - 200) + "*"));
  EXPECT_TRUE(
      same_text(pty_->screen().substr(again_start, pty_->consumed() - 1 - again_start), buffer));
  end_with_ex();
  EXPECT_TRUE(same_text(text_of("a.txt"), buffer + file.substr(534 * 40)));
}

// UTF-8 typed one character at a time: each echoes as it is once its last
// byte is in; a rubout takes the whole character and erases the columns it
// took: one, two for a wide character, none for a combining mark.
TEST_F(Terminal, Utf8IsEchoedAndRubbedOutACharacterAtATime) {
  start("abc\r\n");
  type("Ide\xc3\xa9", "Ide\xc3\xa9");
  type("\x7f", "\b \b");
  type("\xe5\x8a\xa8", "\xe5\x8a\xa8");
  type("\x7f", "\b \b\b \b");
  type("\xcc\x81", "\xcc\x81");
  type("\x7f", "");
  type("\xcc\x81\xc3\xa0\xe5\x8a\xa8$$", "\xcc\x81\xc3\xa0\xe5\x8a\xa8$$\r\n*");
  type("HT$$",
       "HT$$\r\nde\xcc\x81\xc3\xa0\xe5\x8a\xa8"
       "abc\r\n*");
  end_with_ex();
  EXPECT_EQ(pty_->screen(), kShownBanner +
                                "*Ide\xc3\xa9\b \b\xe5\x8a\xa8\b \b\b \b\xcc\x81\xcc\x81\xc3\xa0"
                                "\xe5\x8a\xa8$$\r\n*HT$$\r\nde\xcc\x81\xc3\xa0\xe5\x8a\xa8"
                                "abc\r\n*EX$$\r\n[Eof]\r\n");
  EXPECT_EQ(text_of("a.txt"),
            "de\xcc\x81\xc3\xa0\xe5\x8a\xa8"
            "abc\r\n");
}

// Pasted UTF-8 text arrives whole, and so do the bytes 0x9B, 0x88 and 0x8D,
// which are no ESC, rubout or carriage return: they echo by their low seven
// bits and go into the text as they are.
TEST_F(Terminal, PastedUtf8AndHighControlBytesArriveAsText) {
  start("abc\r\n");
  type("Id\xc3\xa9j\xc3\xa0 vu, \xe5\x8a\xa8\xe8\xaf\x8d e\xcc\x81$$",
       "Id\xc3\xa9j\xc3\xa0 vu, \xe5\x8a\xa8\xe8\xaf\x8d e\xcc\x81$$\r\n*");
  type("I<\x9b\x88\x8d>$$", "I<$^H\r\n>$$\r\n*");
  end_with_ex();
  EXPECT_EQ(text_of("a.txt"),
            "d\xc3\xa9j\xc3\xa0 vu, \xe5\x8a\xa8\xe8\xaf\x8d e\xcc\x81<\x9b\x88\x8d>"
            "abc\r\n");
}

// Lines pasted at once, and ESC ESC typed right after Enter, arrive whole:
// the key the check after a new line reads is kept, not lost.
TEST_F(Terminal, PastedLinesAndEscRightAfterEnterArriveWhole) {
  start("abc\r\n");
  type("Ifirst line\rsecond line\rthird line$$", "Ifirst line\r\nsecond line\r\nthird line$$\r\n*");
  type("I-\r$$", "I-\r\n$$\r\n*");
  end_with_ex();
  EXPECT_EQ(pty_->screen(), kShownBanner +
                                "*Ifirst line\r\nsecond line\r\nthird line$$\r\n*I-\r\n$$\r\n*"
                                "EX$$\r\n[Eof]\r\n");
  EXPECT_EQ(text_of("a.txt"), "first line\r\nsecond line\r\nthird line-\r\nabc\r\n");
}

// During a long HT, the keys its checks read are discarded: "x" is lost,
// the ^O after it stops the typeout, and neither reaches the next command
// string; keys typed without a ^O are lost the same way.
TEST_F(Terminal, KeysTypedDuringALongTypeoutAreDiscardedAndCtrlOStillStopsIt) {
  const std::string file = lines_file();
  start(file);
  const std::string page = file.substr(0, 534 * 40);
  std::string shown_page;
  for (char c : page) {
    if (c != '\r') shown_page += c == '\n' ? "\r\n" : std::string(1, c);
  }

  // The keys go right after each command, so they are waiting while the
  // typeout runs, however much of it the terminal takes in at once: the
  // checks after its first lines read them one by one.
  start_typeout("HT$$IJUNK$$", "HT$$\r\n");
  ASSERT_TRUE(pty_->wait_for(shown_page.substr(shown_page.size() - 100) + "*"));

  start_typeout("HT$$x\x0f", "HT$$\r\n");
  const std::size_t typeout_start = pty_->consumed();
  ASSERT_TRUE(pty_->wait_for("^O\r\n*"));
  const std::string stopped = pty_->screen().substr(
      typeout_start, pty_->consumed() - std::string("^O\r\n*").size() - typeout_start);
  EXPECT_LT(stopped.size(), shown_page.size());
  EXPECT_EQ(shown_page.compare(0, stopped.size(), stopped), 0) << "not a part of the page";

  const std::size_t prompt = pty_->consumed() - 1;
  type("Z=$$", "Z=$$\r\n21360\r\n*");
  EXPECT_EQ(pty_->screen().substr(prompt), "*Z=$$\r\n21360\r\n*");
  end_with_ex();
  EXPECT_TRUE(same_text(text_of("a.txt"), file));
}

// Every way out of a terminal session brings back the terminal's settings
// exactly as they were before the editor started, and dumps no core.
enum class Left { abandoned, replaced, kept };

struct WayOut {
  const char* name;
  std::string keys;      // typed at the prompt ("$" for ESC), or
  int signal;            // sent to the editor
  std::string shown;     // the last thing the terminal shows
  Left left;             // what became of the edit
  std::string new_text;  // the file's text when it was replaced
  int ends_by = 0;       // the signal that ends the program, or 0 for status 0
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

class WaysOut : public testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, RestoreTheTerminal) {
  const WayOut& w = GetParam();
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("a.txt"), "abc\r\n");
  orvi_test::write_file(dir.file("a.bak"), "old\r\n");
  const struct termios settings = users_settings();
  PtySession pty({orvi_test::orvi_binary(), "a.txt"}, dir.path(), &settings);
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  EXPECT_NE(pty.terminal_settings(), pty.settings_before_start());
  expect_raw(pty.terminal_attributes());
  pty.send(esc("IX$$"));
  ASSERT_TRUE(pty.wait_for("IX$$\r\n*"));

  if (w.signal != 0) {
    pty.send_signal(w.signal);
  } else {
    pty.send(esc(w.keys));
  }
  if (!w.shown.empty()) {
    ASSERT_TRUE(pty.wait_for(w.shown)) << pty.unconsumed();
  }
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.signal, w.ends_by);
  EXPECT_EQ(r.status, w.ends_by != 0 ? -1 : 0);
  EXPECT_FALSE(r.core_dumped);
  EXPECT_EQ(pty.terminal_settings(), pty.settings_before_start());
  std::map<std::string, std::string> after = {{"a.txt", "abc\r\n"}, {"a.bak", "old\r\n"}};
  if (w.left == Left::replaced) after = {{"a.txt", w.new_text}, {"a.bak", "abc\r\n"}};
  if (w.left == Left::kept) after["a.txt.hup"] = "Xabc\r\n";
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
  const bool shows_kept = r.console.find("[Output kept as 'a.txt.hup']\r\n") != std::string::npos;
  EXPECT_EQ(shows_kept, w.left == Left::kept);
}

// Every signal whose default action would end the program (but a fault's,
// SIGKILL, SIGPIPE and SIGXFSZ) abandons the edit and ends the program by
// the signal; the interrupt key's SIGINT ends it with status 0. SIGHUP, and
// SIGTERM at a terminal, are hang-ups: they keep the work.
INSTANTIATE_TEST_SUITE_P(
    Terminal, WaysOut,
    testing::Values(WayOut{"Ex", "EX$$", 0, "EX$$\r\n[Eof]\r\n", Left::replaced, "Xabc\r\n"},
                    WayOut{"Ef", "EF$$", 0, "EF$$\r\n", Left::replaced, ""},
                    WayOut{"CaretCCommand", "^C$$", 0, "^C$$\r\n", Left::abandoned, ""},
                    WayOut{"CtrlC", "\x03", 0, "", Left::abandoned, ""},
                    WayOut{"CtrlCWhileTyping", "IY\x03", 0, "", Left::abandoned, ""},
                    WayOut{"Sigterm", "", SIGTERM, "", Left::kept, "", SIGTERM},
                    WayOut{"Sighup", "", SIGHUP, "", Left::kept, "", SIGHUP},
                    WayOut{"Sigint", "", SIGINT, "", Left::abandoned, ""},
                    WayOut{"Sigquit", "", SIGQUIT, "", Left::abandoned, "", SIGQUIT},
                    WayOut{"Sigusr1", "", SIGUSR1, "", Left::abandoned, "", SIGUSR1},
                    WayOut{"Sigusr2", "", SIGUSR2, "", Left::abandoned, "", SIGUSR2},
                    WayOut{"Sigalrm", "", SIGALRM, "", Left::abandoned, "", SIGALRM},
                    WayOut{"Sigxcpu", "", SIGXCPU, "", Left::abandoned, "", SIGXCPU},
                    WayOut{"Sigvtalrm", "", SIGVTALRM, "", Left::abandoned, "", SIGVTALRM},
                    WayOut{"Sigprof", "", SIGPROF, "", Left::abandoned, "", SIGPROF},
                    WayOut{"Sigio", "", SIGIO, "", Left::abandoned, "", SIGIO},
                    WayOut{"Sigpwr", "", SIGPWR, "", Left::abandoned, "", SIGPWR},
                    WayOut{"Sigstkflt", "", SIGSTKFLT, "", Left::abandoned, "", SIGSTKFLT},
                    WayOut{"Sigrtmin", "", SIGRTMIN, "", Left::abandoned, "", SIGRTMIN},
                    WayOut{"Sigrtmax", "", SIGRTMAX, "", Left::abandoned, "", SIGRTMAX}),
    orvi_test::CaseName());

class Faults : public testing::TestWithParam<int> {};

// The signal of a fault, however raised, still ends the program as that
// signal, but only after the terminal is restored; the files stay as they
// are, the output kept for salvage.
TEST_P(Faults, RestoreTheTerminalAndEndTheProgramAsTheSignal) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("a.txt"), "abc\r\n");
  orvi_test::write_file(dir.file("a.bak"), "old\r\n");
  const struct termios settings = users_settings();
  PtySession pty({orvi_test::orvi_binary(), "a.txt"}, dir.path(), &settings);
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  pty.send(esc("IX$$"));
  ASSERT_TRUE(pty.wait_for("IX$$\r\n*"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send_signal(GetParam());
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.signal, GetParam());
  EXPECT_FALSE(r.core_dumped);
  EXPECT_EQ(pty.terminal_settings(), pty.settings_before_start());
  const std::map<std::string, std::string> after = {
      {"a.txt", "abc\r\n"}, {"a.bak", "old\r\n"}, {"a.tmp", ""}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

INSTANTIATE_TEST_SUITE_P(Terminal, Faults,
                         testing::Values(SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace

namespace {

// A script shows exactly what a user at a terminal sees who types the same
// keys (there, output processing turns each "\n" into "\r\n"). Only the
// status differs: the script's failed strings give 2, where the user at the
// terminal has seen their messages and gets 0.
TEST(ScriptAndTerminal, ShowTheSameTranscript) {
  const std::vector<std::string> strings = {
      "HT$$", "SJohn$0TT$$", "-4DIJane$V$$", "x$$", "40000=-=$$", "^X$$", "I\x01\x7f\x02$$",
      "$$",   "5R",          "Z=$$",         "EX$$"};
  std::string script;
  for (const std::string& s : strings) script += s;
  const std::string text = "Dear John,\r\nbye\r\n";

  orvi_test::TempDir piped_dir;
  orvi_test::write_file(piped_dir.file("a.txt"), text);
  const auto piped =
      orvi_test::run_piped({orvi_test::orvi_binary(), "a.txt"}, esc(script), piped_dir.path());
  ASSERT_EQ(piped.status, 2);

  orvi_test::TempDir pty_dir;
  orvi_test::write_file(pty_dir.file("a.txt"), text);
  PtySession pty({orvi_test::orvi_binary(), "a.txt"}, pty_dir.path());
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  for (std::size_t i = 0; i + 1 < strings.size(); ++i) {
    pty.send(esc(strings[i]));
    // The next prompt, or, inside a command string, the echo of its keys.
    if (orvi_test::ends_with(strings[i], "$$")) {
      ASSERT_TRUE(pty.wait_for("*")) << strings[i];
    } else {
      ASSERT_TRUE(pty.wait_for(strings[i])) << strings[i];
    }
  }
  pty.send(esc(strings.back()));
  ASSERT_TRUE(pty.wait_for("[Eof]\r\n"));
  EXPECT_EQ(pty.wait_exit().status, 0);

  EXPECT_EQ(pty.screen(), orvi_e2e::shown_on_a_terminal(piped.console));
  EXPECT_EQ(orvi_test::read_file(pty_dir.file("a.txt")),
            orvi_test::read_file(piped_dir.file("a.txt")));
}

}  // namespace

namespace {

struct StartupError {
  const char* name;
  std::vector<std::string> args;
  std::string shown;
};

void PrintTo(const StartupError& e, std::ostream* os) { *os << e.name; }

class StartupErrors : public testing::TestWithParam<StartupError> {};

// A start on a terminal that fails leaves the terminal as it was.
TEST_P(StartupErrors, LeaveTheTerminalAsItWas) {
  const StartupError& e = GetParam();
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("a.txt"), "abc\r\n");
  std::vector<std::string> args = {orvi_test::orvi_binary()};
  args.insert(args.end(), e.args.begin(), e.args.end());
  const struct termios settings = users_settings();
  PtySession pty(args, dir.path(), &settings);
  ASSERT_TRUE(pty.wait_for(e.shown));
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, kShownBanner + e.shown);
  EXPECT_EQ(pty.terminal_settings(), pty.settings_before_start());
  const std::map<std::string, std::string> after = {{"a.txt", "abc\r\n"}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, StartupErrors,
    testing::Values(StartupError{"NoFile", {}, "?NFI, No file for input\r\n\a"},
                    StartupError{
                        "TwoFiles", {"a.txt", "b.txt"}, "? What does 'B.TXT' mean ?\r\n\a"},
                    StartupError{"FileNotFound",
                                 {"b.txt"},
                                 "?FNF, File not found 'B.TXT'\r\n\a[No such file or directory; to "
                                 "start a new file: orvi 'b.txt=/dev/null']\r\n"}),
    orvi_test::CaseName());

// Closing the terminal (its window, say) is a hang-up: the work is kept.
// The edit, with a change on its second page, is completed as EX would
// complete it (the third page is larger than a read of the input) and
// kept, owner-only, as a.txt.hup beside the untouched input and backup;
// the program ends by SIGHUP. The system's SIGHUP and the failed read of
// the keyboard both lead there, whichever the editor sees first.
TEST(TerminalGone, HangUpKeepsTheWork) {
  orvi_test::TempDir dir;
  std::string third;
  while (third.size() < 300000) third += "a line of the third page\r\n";
  const std::string text = "page one\r\n\fpage two\r\n\f" + third;
  orvi_test::write_file(dir.file("a.txt"), text);
  orvi_test::write_file(dir.file("a.bak"), "old\r\n");
  PtySession pty({orvi_test::orvi_binary(), "a.txt"}, dir.path());
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  pty.send(esc("PIX$$"));
  ASSERT_TRUE(pty.wait_for("PIX$$\r\n[Page]\r\n*"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.hang_up();
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.signal, SIGHUP);
  EXPECT_FALSE(r.core_dumped);
  const std::map<std::string, std::string> after = {
      {"a.txt", text},
      {"a.bak", "old\r\n"},
      {"a.txt.hup", "page one\r\n\fXpage two\r\n\f" + third}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
  EXPECT_EQ(orvi_test::file_mode(dir.file("a.txt.hup")), 0600);
}

// Where SIGHUP was ignored at the start (nohup), the terminal's end is
// still a hang-up that keeps the work, and the program then ends with
// status 1.
TEST(TerminalGone, WithSighupIgnoredTheWorkIsKeptAndTheStatusIsOne) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("a.txt"), "abc\r\n");
  PtySession pty({"/bin/sh", "-c", "trap '' HUP; exec \"$0\" a.txt", orvi_test::orvi_binary()},
                 dir.path());
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  pty.send(esc("IX$$"));
  ASSERT_TRUE(pty.wait_for("IX$$\r\n*"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.hang_up();
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  const std::map<std::string, std::string> after = {{"a.txt", "abc\r\n"},
                                                    {"a.txt.hup", "Xabc\r\n"}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

}  // namespace
