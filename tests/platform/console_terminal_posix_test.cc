// What the console asks about its terminal: its width, from the terminal
// itself, and none for a console that is no terminal.

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/console_terminal.h"
#include "support/terminal.h"

namespace {

TEST(PosixConsoleTerminal, TheWidthIsTheTerminalsOwn) {
  orvi_test::CookedTerminal t;
  for (const unsigned short columns : {80, 132, 7}) {
    struct winsize size = {};
    size.ws_row = 24;
    size.ws_col = columns;
    ASSERT_EQ(::ioctl(t.master, TIOCSWINSZ, &size), 0);
    EXPECT_EQ(orvi::PosixConsoleTerminal(t.slave).foreground_columns(), columns);
  }
}

TEST(PosixConsoleTerminal, AConsoleThatIsNoTerminalHasNoWidth) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(orvi::PosixConsoleTerminal(fds[1]).foreground_columns(), 0);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_EQ(orvi::no_console_terminal().foreground_columns(), 0);
}

TEST(PosixConsoleTerminal, TheClockNeverGoesBack) {
  orvi::PosixConsoleTerminal console(2);
  const long long first = console.now_ms();
  EXPECT_GT(first, 0);
  EXPECT_GE(console.now_ms(), first);
}

}  // namespace
