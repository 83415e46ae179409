// A continue while the editor waits for a key, in a child process with the
// real handlers: raw mode is set again on the terminal as the shell left
// it, and the key reader is told, so that it can show the string again.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/job_control.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "support/process.h"
#include "support/terminal.h"

namespace {

TEST(JobControl, AContinueSetsRawModeAgainAndTellsTheKeyReader) {
  orvi_test::CookedTerminal t;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    orvi::start_job_control(t.slave);
    if (!orvi::enter_raw_mode(t.slave, orvi::suspend_key_on())) ::_exit(3);
    ::_exit(orvi::read_terminal_key(t.slave) == orvi::RESUMED_AFTER_STOP ? 0 : 2);
  }
  ASSERT_TRUE(orvi_test::wait_until_awaiting_key(pid, 10000));
  t.reset();  // the settings a shell puts back while the editor is stopped
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  int raw = 0;
  const bool ended =
      orvi_test::wait_until([&] { return ::waitpid(pid, &raw, WNOHANG) == pid; }, 10000);
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &raw, 0);
  }
  ASSERT_TRUE(ended) << "the key reader was never told";
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  EXPECT_EQ(t.settings().c_lflag & ICANON, 0u) << "raw mode is on again";
}

}  // namespace
