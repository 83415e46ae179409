#pragma once

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "core/version.h"
#include "support/file_tree.h"
#include "support/process.h"
#include "support/strings.h"

namespace orvi_e2e {

/// Compares long texts without the character diff that would take a test
/// runner's memory on a file of megabytes: tells the sizes and the first
/// position where they differ, with a little of each around it.
inline testing::AssertionResult same_text(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  const std::size_t at = static_cast<std::size_t>(diff.first - actual.begin());
  const std::size_t from = at < 20 ? 0 : at - 20;
  return testing::AssertionFailure()
         << "sizes " << actual.size() << " (actual) and " << expected.size()
         << " (expected), first difference at " << at << ": actual "
         << testing::PrintToString(actual.substr(from, 60)) << ", expected "
         << testing::PrintToString(expected.substr(from, 60));
}

/// Compares the files of a directory with the expected ones, by name and
/// contents.
inline testing::AssertionResult same_files(const std::map<std::string, std::string>& actual,
                                           const std::map<std::string, std::string>& expected) {
  for (const auto& [name, text] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) return testing::AssertionFailure() << name << " is missing";
    const testing::AssertionResult same = same_text(found->second, text);
    if (!same) return testing::AssertionFailure() << name << ": " << same.message();
  }
  for (const auto& entry : actual) {
    if (expected.count(entry.first) == 0) {
      return testing::AssertionFailure() << entry.first << " should not be there";
    }
  }
  return testing::AssertionSuccess();
}

/// Waits until the running edit has a descriptor, other than the standard
/// ones, on a path ending in `tail` (such as "/notes.tmp") and awaits a
/// key: its start is over, and its files are open and locked.
inline bool has_started(const orvi_test::PipeSession& edit, const std::string& tail) {
  const bool opened = orvi_test::wait_until([&] {
    for (const auto& entry : edit.descriptors()) {
      if (entry.first > 2 && orvi_test::ends_with(entry.second, tail)) return true;
    }
    return false;
  });
  return opened && orvi_test::wait_until_blocked(edit.pid(), SYS_read, 0);
}

/// The settings a user's terminal has before the editor starts: the
/// system's defaults with a few of the user's own changes, so that a
/// terminal reset to defaults does not pass for one restored.
inline struct termios users_settings() {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
  struct termios t = {};
  ::tcgetattr(slave, &t);
  ::close(master);
  ::close(slave);
  t.c_cc[VERASE] = 8;
  t.c_cc[VKILL] = 24;
  t.c_iflag |= IXANY;
  return t;
}

/// Raw, as the editor runs: keys unechoed and unedited, Enter as 13, only
/// Ctrl-C special, "\n" still starting a new line.
inline void expect_raw(const struct termios& t) {
  EXPECT_EQ(t.c_lflag & ECHO, 0u);
  EXPECT_EQ(t.c_lflag & ICANON, 0u);
  EXPECT_NE(t.c_lflag & ISIG, 0u);
  EXPECT_EQ(t.c_cc[VINTR], 3);
  EXPECT_EQ(t.c_iflag & ICRNL, 0u);
  EXPECT_NE(t.c_oflag & OPOST, 0u);
}

/// What a terminal shows of a text written through it: each new line
/// becomes CR LF.
inline std::string shown_on_a_terminal(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

/// `count` lines "line 0000" CR LF, "line 0001" CR LF, ..., each of 11
/// characters.
inline std::string numbered_lines(int count) {
  std::string s;
  char line[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "line %04d\r\n", i);
    s += line;
  }
  return s;
}

/// The banner every run starts with.
inline const std::string kBanner = orvi::BANNER;
/// The banner as a terminal shows it: its new line becomes CR LF.
inline const std::string kShownBanner = std::string(orvi::BANNER, sizeof orvi::BANNER - 2) + "\r\n";

/// The letter that many edits start from.
inline const std::string kLetter = "Dear John,\r\nbye\r\n";

/// Checks how an edit of letter.txt, holding kLetter in `dir`, by the
/// command strings IX$$ and EX$$ ended: status 0, its transcript, and the
/// letter with an X in front beside its backup, nothing else.
inline void expect_x_put_before_the_letter(const orvi_test::ProcessResult& r,
                                           const std::string& dir) {
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, kBanner + "*IX$$\n*EX$$\n[Eof]\n");
  const std::map<std::string, std::string> after = {{"letter.txt", "X" + kLetter},
                                                    {"letter.bak", kLetter}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir), after));
}

}  // namespace orvi_e2e
