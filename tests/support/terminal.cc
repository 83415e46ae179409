/*
 * Provides a pseudo-terminal with fixed, known settings and a way to compare settings before and
 * after a program changes them. One table of settings serves both the opening of a terminal and
 * its reset, so the two give the same state. Settings are read and written through the slave side,
 * and a failing call throws.
 */
#include "support/terminal.h"

#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace orvi_test {

namespace {

struct termios cooked_settings() {
  // Zeroing first leaves every flag and control character not set below at 0.
  struct termios t = {};
  t.c_iflag = ICRNL | IXON | BRKINT;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS8 | CREAD;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  t.c_cc[VINTR] = 3;
  t.c_cc[VQUIT] = 28;
  t.c_cc[VERASE] = 127;
  t.c_cc[VKILL] = 21;
  t.c_cc[VEOF] = 4;
  t.c_cc[VSUSP] = 26;
  t.c_cc[VMIN] = 1;
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  return t;
}

}  // namespace

CookedTerminal::CookedTerminal() {
  const struct termios t = cooked_settings();
  if (::openpty(&master, &slave, nullptr, &t, nullptr) != 0) throw std::runtime_error("openpty");
}

void CookedTerminal::reset() const {
  const struct termios t = cooked_settings();
  // TCSANOW applies the change at once, without waiting for pending output that nobody may be
  // reading from the master.
  if (::tcsetattr(slave, TCSANOW, &t) != 0) throw std::runtime_error("tcsetattr");
}

const CookedTerminal& raw_mode_terminal() {
  // Built on the first call and kept until the process exits, so its descriptors stay valid
  // between tests.
  static const CookedTerminal terminal;
  terminal.reset();
  return terminal;
}

CookedTerminal::~CookedTerminal() {
  ::close(slave);
  ::close(master);
}

struct termios CookedTerminal::settings() const {
  struct termios t = {};
  if (::tcgetattr(slave, &t) != 0) throw std::runtime_error("tcgetattr");
  return t;
}

std::string settings_text(const struct termios& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%x:%x:%x:%x:%x:%x", static_cast<unsigned>(t.c_iflag),
                static_cast<unsigned>(t.c_oflag), static_cast<unsigned>(t.c_cflag),
                static_cast<unsigned>(t.c_lflag), static_cast<unsigned>(cfgetispeed(&t)),
                static_cast<unsigned>(cfgetospeed(&t)));
  std::string s = buf;
  for (int i = 0; i < NCCS; ++i) {
    std::snprintf(buf, sizeof buf, ":%x", static_cast<unsigned>(t.c_cc[i]));
    s += buf;
  }
  return s;
}

}  // namespace orvi_test
