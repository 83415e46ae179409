// Raw mode on a pseudo-terminal: what it changes, and that the settings it
// found come back whole.

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/terminal.h"
#include "support/terminal.h"

namespace {

using orvi_test::CookedTerminal;
using orvi_test::settings_text;

// The settings are copied while raw mode is on and the terminal is restored before the flags are
// checked, so the checks work on the copy alone.
TEST(RawMode, TakesEveryKeyAsTypedAndKeepsCtrlCAsTheInterrupt) {
  const CookedTerminal& t = orvi_test::raw_mode_terminal();
  ASSERT_TRUE(orvi::enter_raw_mode(t.slave, false));
  const struct termios raw = t.settings();
  orvi::restore_terminal();
  const tcflag_t input_off[] = {ICRNL, INLCR, IGNCR, IXON, IXOFF, ISTRIP, INPCK, PARMRK, BRKINT};
  for (const tcflag_t flag : input_off) EXPECT_EQ(raw.c_iflag & flag, 0u) << "input flag " << flag;
  const tcflag_t local_off[] = {ECHO, ECHONL, ICANON, IEXTEN};
  for (const tcflag_t flag : local_off) EXPECT_EQ(raw.c_lflag & flag, 0u) << "local flag " << flag;
  // ISIG together with VINTR at 3 lets Ctrl-C still raise the interrupt signal; with VQUIT and
  // VSUSP disabled, the quit and suspend keys send no signal and arrive as bytes.
  EXPECT_NE(raw.c_lflag & ISIG, 0u);
  EXPECT_NE(raw.c_oflag & OPOST, 0u) << "output processing stays on";
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // With VMIN 1 and VTIME 0 a read waits without a time limit until at least one byte is there.
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
  EXPECT_EQ(raw.c_cc[VINTR], 3);
  EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
}

TEST(RawMode, EnterTyped13ArrivesAs13) {
  const CookedTerminal& t = orvi_test::raw_mode_terminal();
  ASSERT_TRUE(orvi::enter_raw_mode(t.slave, false));
  // Writing to the master side plays the typist. If ICRNL were still on, the 13 would reach the
  // slave as 10.
  ASSERT_EQ(::write(t.master, "a\r", 2), 2);
  // The loop stops at two bytes, because a third read would wait for a key that never comes.
  std::string got;
  char c;
  while (got.size() < 2 && ::read(t.slave, &c, 1) == 1) got += c;
  orvi::restore_terminal();
  EXPECT_EQ(got, "a\r");
}

TEST(RawMode, RestoreBringsBackTheSettingsFoundOnce) {
  const CookedTerminal& t = orvi_test::raw_mode_terminal();
  const struct termios before = t.settings();
  ASSERT_TRUE(orvi::enter_raw_mode(t.slave, false));
  // Raw mode is wanted: a second enter changes nothing.
  EXPECT_FALSE(orvi::enter_raw_mode(t.slave, false));
  // One restore is enough after two enters: the refused second enter must not have saved the raw
  // settings over the ones first found.
  orvi::restore_terminal();
  EXPECT_EQ(settings_text(t.settings()), settings_text(before));
  // Restoring again, with raw mode off, changes nothing.
  struct termios changed = before;
  // Turning ECHO off makes the settings differ from the saved ones, so a restore that wrongly
  // acted again would show.
  changed.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ASSERT_EQ(::tcsetattr(t.slave, TCSANOW, &changed), 0);
  orvi::restore_terminal();
  EXPECT_EQ(settings_text(t.settings()), settings_text(changed));
}

TEST(RawMode, ADescriptorThatIsNoTerminalIsLeftAlone) {
  int fds[2];
  // A pipe is a valid descriptor without terminal settings, so entering raw mode has to report
  // false.
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_FALSE(orvi::is_terminal(fds[0]));
  EXPECT_FALSE(orvi::enter_raw_mode(fds[0], false));
  ::close(fds[0]);
  ::close(fds[1]);
  // The refused enter must not count as raw mode being on, or the restore below would have
  // something to act on.
  CookedTerminal t;
  EXPECT_TRUE(orvi::is_terminal(t.slave));
  const struct termios before = t.settings();
  orvi::restore_terminal();  // nothing was saved: nothing is put back
  EXPECT_EQ(settings_text(t.settings()), settings_text(before));
}

}  // namespace
