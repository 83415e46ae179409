// Job control at a terminal: a stop gives the terminal back as it was, a
// continue takes it again and shows the string being typed, and ^Z is the
// suspend key only for a job of a job-control shell.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_e2e::expect_raw;
using orvi_e2e::kShownBanner;
using orvi_e2e::same_text;
using orvi_e2e::users_settings;
using orvi_test::esc;
using orvi_test::PtySession;

const std::string kText = "one\r\ntwo\r\n";  // CR LF line ends
// The keys typed before each stop: a command string not yet ended.
const std::string kTyped = "IHello";

// The program `name` as the PATH finds it, or "".
std::string on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  for (std::size_t from = 0; from <= dirs.size();) {
    std::size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    const std::string candidate = dirs.substr(from, to - from) + "/" + name;
    if (to > from && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return "";
}

// Starts the edit of a.txt (the command given to a shell, or nothing when
// the editor is the session's program) and types kTyped.
void type_the_start(PtySession& pty) {
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*")) << testing::PrintToString(pty.unconsumed());
  pty.send(kTyped);
  ASSERT_TRUE(pty.wait_for(kTyped));
}

// The editor that a shell session runs as its job.
pid_t editor_under(const PtySession& shell) {
  pid_t editor = -1;
  orvi_test::wait_until([&] {
    const std::vector<pid_t> jobs = orvi_test::children_of(shell.pid());
    if (!jobs.empty()) editor = jobs.front();
    return editor > 0;
  });
  return editor;
}

// After a continue in the foreground: the string shows again on a line of
// its own, raw mode is set again, keys are taken one at a time (the ESC
// pair ends the string with no Enter behind it), Enter still makes a CR LF
// in a CR LF file, and 26I still inserts a ^Z. Ends the edit with EX.
void expect_goes_on_in_raw_mode(PtySession& pty, pid_t editor) {
  ASSERT_TRUE(pty.wait_for("\r\n*" + kTyped)) << testing::PrintToString(pty.unconsumed());
  const std::size_t shown_again = pty.consumed() - kTyped.size() - 3;
  expect_raw(pty.terminal_attributes());
  ASSERT_TRUE(orvi_test::wait_until_awaiting_key(editor));
  pty.send("\r");
  ASSERT_TRUE(pty.wait_for("\r\n"));
  ASSERT_TRUE(orvi_test::wait_until_awaiting_key(editor));
  pty.send(esc("World$26I$$"));
  ASSERT_TRUE(pty.wait_for("World$26I$$\r\n*")) << testing::PrintToString(pty.unconsumed());
  pty.send(esc("EX$$"));
  ASSERT_TRUE(pty.wait_for("EX$$\r\n[Eof]\r\n")) << testing::PrintToString(pty.unconsumed());
  EXPECT_EQ(pty.screen().substr(shown_again, pty.consumed() - shown_again),
            "\r\n*IHello\r\nWorld$26I$$\r\n*EX$$\r\n[Eof]\r\n");
}

// What the keys above make of a.txt, once the edit has ended.
void expect_edited(const std::string& dir) {
  EXPECT_EQ(orvi_test::read_file(dir + "/a.txt"), "Hello\r\nWorld\x1a" + kText);
}

// How a stop comes: ^Z typed, or a signal from outside.
struct Stop {
  const char* name;
  std::string keys;
  int signal;
};

void PrintTo(const Stop& s, std::ostream* os) { *os << s.name; }

// Stops `program`, which runs at the terminal `pty`, as `how` says.
void stop(PtySession& pty, pid_t program, const Stop& how) {
  if (how.signal != 0) {
    ::kill(program, how.signal);
  } else {
    pty.send(how.keys);
  }
}

// Under an interactive shell, as a user runs the editor. The shell's own
// restore of the terminal after a stop hides the editor's (AsAJob below
// sees it); what shows here is that the continue in the foreground takes
// the terminal again, after the shell has set it as it keeps it.
struct ShellStop {
  Stop stop;
  bool background_first;  ///< continued with bg, then brought back with fg
};

void PrintTo(const ShellStop& s, std::ostream* os) { *os << s.stop.name; }

class UnderAShell : public testing::TestWithParam<ShellStop> {};

// Runs a command in the shell and gives its status as the shell prints it.
std::string status_of(PtySession& shell, const std::string& command) {
  shell.send(command + "; echo \"ST\"\"ATUS=$?.\"\r");
  if (!shell.wait_for("STATUS=")) return "none";
  const std::size_t from = shell.consumed();
  if (!shell.wait_for(".")) return "none";
  return shell.screen().substr(from, shell.consumed() - 1 - from);
}

TEST_P(UnderAShell, StopsAndGoesOnInTheForegroundInRawMode) {
  const std::string env = on_path("env");
  if (env.empty() || on_path("bash").empty()) GTEST_SKIP() << "no bash to run the editor";
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("a.txt"), kText);
  const struct termios settings = users_settings();
  PtySession shell(
      {env, "HISTFILE=", "INPUTRC=/dev/null", "TERM=dumb", "bash", "--norc", "--noprofile", "-i"},
      dir.path(), &settings);
  ASSERT_EQ(status_of(shell, "stty -g >settings"), "0");
  shell.send("'" + orvi_test::orvi_binary() + "' a.txt\r");
  ASSERT_NO_FATAL_FAILURE(type_the_start(shell));
  const pid_t editor = editor_under(shell);
  ASSERT_TRUE(orvi_test::wait_until_awaiting_key(editor));
  stop(shell, editor, GetParam().stop);
  ASSERT_TRUE(shell.wait_for("Stopped")) << testing::PrintToString(shell.unconsumed());
  ASSERT_TRUE(orvi_test::wait_until_stopped(editor));
  ASSERT_EQ(status_of(shell, "stty -g | cmp -s - settings"), "0");
  if (GetParam().background_first) {
    // Going on in the background, it sets nothing, and its next key read
    // stops it again; wait returns at that stop.
    ASSERT_EQ(status_of(shell, "bg; wait %1"), "149");  // 128 + SIGTTIN
    ASSERT_EQ(status_of(shell, "stty -g | cmp -s - settings"), "0");
  }
  shell.send("fg\r");
  ASSERT_NO_FATAL_FAILURE(expect_goes_on_in_raw_mode(shell, editor));
  ASSERT_EQ(status_of(shell, "stty -g | cmp -s - settings"), "0");
  expect_edited(dir.path());
  shell.send("exit\r");
  EXPECT_EQ(shell.wait_exit().status, 0);
}

INSTANTIATE_TEST_SUITE_P(JobControl, UnderAShell,
                         testing::Values(ShellStop{{"SuspendKey", "\x1a", 0}, false},
                                         ShellStop{{"SuspendKeyThenBg", "\x1a", 0}, true},
                                         ShellStop{{"Sigtstp", "", SIGTSTP}, false},
                                         ShellStop{{"Sigttin", "", SIGTTIN}, false},
                                         ShellStop{{"Sigstop", "", SIGSTOP}, false}),
                         [](const testing::TestParamInfo<ShellStop>& info) {
                           return std::string(info.param.stop.name);
                         });

// As a job of a parent that, unlike a shell, leaves the terminal alone: the
// terminal holds, while the editor is stopped, what the editor gave back.
class AsAJob : public testing::TestWithParam<Stop> {};

TEST_P(AsAJob, StopsWithTheTerminalAsItWasAndGoesOnWhenContinued) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("a.txt"), kText);
  const struct termios settings = users_settings();
  orvi_test::PtyOptions options;
  options.settings = &settings;
  options.as_job = true;
  PtySession pty({orvi_test::orvi_binary(), "a.txt"}, dir.path(), options);
  ASSERT_NO_FATAL_FAILURE(type_the_start(pty));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  stop(pty, pty.program_pid(), GetParam());
  ASSERT_TRUE(orvi_test::wait_until_stopped(pty.program_pid()));
  EXPECT_EQ(pty.terminal_settings(), pty.settings_before_start());
  pty.send_signal(SIGCONT);
  ASSERT_NO_FATAL_FAILURE(expect_goes_on_in_raw_mode(pty, pty.program_pid()));
  EXPECT_EQ(pty.wait_exit().status, 0);
  expect_edited(dir.path());
  EXPECT_EQ(pty.terminal_settings(), pty.settings_before_start());
}

INSTANTIATE_TEST_SUITE_P(JobControl, AsAJob,
                         testing::Values(Stop{"SuspendKey", "\x1a", 0},
                                         Stop{"Sigtstp", "", SIGTSTP},
                                         Stop{"Sigttou", "", SIGTTOU}),
                         orvi_test::CaseName());

// As the program of a session of its own, its process group orphaned: a
// SIGSTOP stops it, and a stop by any other signal is discarded by the
// system, so that it goes on at once. The terminal is set as a shell sets
// it first: the continue must set raw mode again.
class Orphaned : public testing::TestWithParam<Stop> {};

TEST_P(Orphaned, GoesOnInRawModeAfterTheStop) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("a.txt"), kText);
  const struct termios settings = users_settings();
  PtySession pty({orvi_test::orvi_binary(), "a.txt"}, dir.path(), &settings);
  ASSERT_NO_FATAL_FAILURE(type_the_start(pty));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  if (GetParam().signal == SIGSTOP) {
    pty.send_signal(SIGSTOP);
    ASSERT_TRUE(orvi_test::wait_until_stopped(pty.pid()));
    pty.set_terminal_attributes(settings);
    pty.send_signal(SIGCONT);
  } else {
    pty.set_terminal_attributes(settings);
    stop(pty, pty.program_pid(), GetParam());
  }
  ASSERT_NO_FATAL_FAILURE(expect_goes_on_in_raw_mode(pty, pty.program_pid()));
  EXPECT_EQ(pty.wait_exit().status, 0);
  expect_edited(dir.path());
  EXPECT_EQ(pty.terminal_settings(), pty.settings_before_start());
}

INSTANTIATE_TEST_SUITE_P(JobControl, Orphaned,
                         testing::Values(Stop{"Sigstop", "", SIGSTOP}, Stop{"Sigtstp", "", SIGTSTP},
                                         Stop{"Sigttin", "", SIGTTIN},
                                         Stop{"Sigttou", "", SIGTTOU}),
                         orvi_test::CaseName());

// Where the editor is no job of a job-control shell, ^Z is a key.
struct NoJobControl {
  const char* name;
  bool as_job;
  std::vector<int> ignored;
};

void PrintTo(const NoJobControl& c, std::ostream* os) { *os << c.name; }

class SuspendKeyOff : public testing::TestWithParam<NoJobControl> {};

TEST_P(SuspendKeyOff, CtrlZIsAKey) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("a.txt"), kText);
  const struct termios settings = users_settings();
  orvi_test::PtyOptions options;
  options.settings = &settings;
  options.as_job = GetParam().as_job;
  options.ignored_signals = GetParam().ignored;
  PtySession pty({orvi_test::orvi_binary(), "a.txt"}, dir.path(), options);
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  pty.send(esc("I\x1a$$"));
  ASSERT_TRUE(pty.wait_for("I^Z$$\r\n*")) << testing::PrintToString(pty.unconsumed());
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send(esc("EX$$"));
  ASSERT_TRUE(pty.wait_for("EX$$\r\n[Eof]\r\n"));
  EXPECT_EQ(pty.wait_exit().status, 0);
  EXPECT_EQ(orvi_test::read_file(dir.file("a.txt")), "\x1a" + kText);
}

INSTANTIATE_TEST_SUITE_P(JobControl, SuspendKeyOff,
                         testing::Values(NoJobControl{"OrphanedGroup", false, {}},
                                         NoJobControl{"SigtstpIgnored", true, {SIGTSTP}}),
                         orvi_test::CaseName());

// A stop in the middle of a command (a long typeout, held up by the
// terminal) shows nothing when the editor goes on: the command ends as it
// would have, in raw mode again.
TEST(JobControl, AStopDuringACommandShowsNothingAndTheCommandGoesOn) {
  orvi_test::TempDir dir;
  const std::string text = orvi_e2e::numbered_lines(100);
  orvi_test::write_file(dir.file("a.txt"), text);
  const struct termios settings = users_settings();
  PtySession pty({orvi_test::orvi_binary(), "a.txt"}, dir.path(), &settings);
  ASSERT_TRUE(pty.wait_for(kShownBanner + "*"));
  pty.send(esc("40<HT>$$"));
  ASSERT_TRUE(pty.wait_for("40<HT>$$\r\n", 30000, 1));
  const std::size_t typeout = pty.consumed();
  ASSERT_TRUE(pty.wait_until_blocked_in(SYS_write, 2));
  pty.send_signal(SIGSTOP);
  ASSERT_TRUE(orvi_test::wait_until_stopped(pty.pid()));
  pty.set_terminal_attributes(settings);
  pty.send_signal(SIGCONT);
  std::string shown;
  for (int i = 0; i < 40; ++i) shown += text;
  ASSERT_TRUE(pty.wait_for("line 0099\r\n*"));
  expect_raw(pty.terminal_attributes());
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send(esc("EX$$"));
  ASSERT_TRUE(pty.wait_for("EX$$\r\n[Eof]\r\n"));
  EXPECT_TRUE(same_text(pty.screen().substr(typeout, pty.consumed() - typeout),
                        shown + "*EX$$\r\n[Eof]\r\n"));
  EXPECT_EQ(pty.wait_exit().status, 0);
}

}  // namespace
