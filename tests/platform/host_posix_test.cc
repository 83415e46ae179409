// The real process as the host of an edit: the guards hold the signals that
// abandon it and give them back, and without a terminal raw mode changes
// nothing. Raw mode on a terminal is tested through the binary.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include "platform/host.h"
#include "support/terminal.h"

namespace {

using orvi_test::settings_text;

bool held(int signal) {
  sigset_t now;
  sigemptyset(&now);
  ::sigprocmask(SIG_SETMASK, nullptr, &now);
  return sigismember(&now, signal) == 1;
}

TEST(PosixHost, WithoutATerminalRawModeChangesNothing) {
  orvi_test::CookedTerminal t;
  const struct termios before = t.settings();
  orvi::PosixHost host(-1);
  orvi::RawTerminal raw(host);
  EXPECT_EQ(settings_text(t.settings()), settings_text(before));
}

TEST(PosixHost, TheSignalsAreHeldWhileTheGuardLives) {
  const int signals[] = {SIGHUP, SIGINT, SIGTERM, SIGRTMIN};
  orvi::PosixHost host(-1);
  {
    const orvi::SignalsHeld guard(host);
    for (const int s : signals) EXPECT_TRUE(held(s)) << s;
    EXPECT_FALSE(held(SIGSEGV));
  }
  for (const int s : signals) EXPECT_FALSE(held(s)) << s;
}

}  // namespace
