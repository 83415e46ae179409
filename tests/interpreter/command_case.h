#pragma once

// One row of a command table: a buffer and pointer before, a command
// string, and everything the command leaves behind.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_name.h"
#include "support/editor_harness.h"

namespace orvi {

inline std::ostream& operator<<(std::ostream& os, Step step) {
  switch (step) {
    case Step::proceed:
      return os << "proceed";
    case Step::abandon:
      return os << "abandon";
    case Step::end_edit:
      return os << "end_edit";
    case Step::quit:
      return os << "quit";
  }
  return os << "?";
}

}  // namespace orvi

namespace orvi_test {

struct CommandCase {
  const char* name;         ///< test name: letters, digits and underscores
  std::string buffer;       ///< the buffer before
  int pointer;              ///< the pointer before
  std::string command;      ///< the command string, "$" for ESC
  std::string want_buffer;  ///< the buffer after
  int want_pointer;         ///< the pointer after
  std::string want_output;  ///< everything the console shows
  orvi::Step want_step;     ///< how the command string ended
};

inline std::ostream& operator<<(std::ostream& os, const CommandCase& c) { return os << c.name; }

/// Runs one case on a fresh editor. The console's last typed character is
/// "$", as after the echo of the ESC that ends a typed command string.
inline void run_case(const CommandCase& c) {
  EditorHarness h("");
  h.set_buffer(c.buffer, c.pointer);
  h.echo_esc();
  const orvi::Step step = h.execute(c.command);
  EXPECT_EQ(h.buffer(), c.want_buffer);
  EXPECT_EQ(h.pointer(), c.want_pointer);
  EXPECT_EQ(h.transcript(), c.want_output);
  EXPECT_EQ(step, c.want_step);
}

/// The text "ab" CR LF "cd": two lines, the second without a line end.
inline const std::string AB_CD = "ab\r\ncd";
/// Three lines, the last without a line end. Positions: "one" 1-3, CR 4,
/// LF 5, "two" 6-8, CR 9, LF 10, "three" 11-15.
inline const std::string THREE_LINES = "one\r\ntwo\r\nthree";

constexpr orvi::Step PROCEED = orvi::Step::proceed;
constexpr orvi::Step ABANDON = orvi::Step::abandon;

}  // namespace orvi_test
