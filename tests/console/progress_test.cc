// The progress line of long page work, by a clock and a width that the
// test sets: shown once one command has moved pages for more than a
// second, at most four times a second, only at the start of a line of a
// terminal at least 8 columns wide, and erased before anything else.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/captured_output.h"
#include "support/scripted_keyboard.h"

namespace {

class SetTerminal : public orvi::ConsoleTerminal {
 public:
  long long now_ms() override { return now; }
  int foreground_columns() override { return columns; }
  long long now = 0;
  int columns = 80;
};

const std::string kErase = "\r      \r";

struct Progress : testing::Test {
  orvi_test::ScriptedKeyboard keys;
  orvi_test::CapturedOutput sink;
  SetTerminal terminal;
  orvi::Console console{keys, sink, terminal};

  // A page moves at `ms` with `percent` of a 1000-byte input read; returns
  // what the console showed since the last call.
  std::string page_at(long long ms, int percent) {
    terminal.now = ms;
    console.page_moved(percent * 10, 1000);
    return shown();
  }
  std::string shown() {
    console.flush();
    std::string text = sink.text.substr(seen_);
    seen_ = sink.text.size();
    return text;
  }

 private:
  std::size_t seen_ = 0;
};

TEST_F(Progress, ShowsAfterASecondAndIsErasedWhenTheCommandEnds) {
  console.print("*N$$\n");
  EXPECT_EQ(shown(), "*N$$\n");
  EXPECT_EQ(page_at(5000, 0), "");
  EXPECT_EQ(page_at(5600, 5), "");
  EXPECT_EQ(page_at(6000, 9), "");  // a second exactly is not more
  EXPECT_EQ(page_at(6001, 37), "\r[ 37%]");
  EXPECT_EQ(page_at(6300, 100), "\r[ 99%]");  // at most 99 %
  console.end_command();
  EXPECT_EQ(shown(), kErase);
}

TEST_F(Progress, ChangesAtMostFourTimesASecond) {
  page_at(0, 0);
  EXPECT_EQ(page_at(1500, 3), "\r[  3%]");
  EXPECT_EQ(page_at(1700, 40), "");
  EXPECT_EQ(page_at(1750, 41), "\r[ 41%]");
  EXPECT_EQ(page_at(2100, 41), "");  // no change to show
  EXPECT_EQ(page_at(2200, 42), "\r[ 42%]");
}

TEST_F(Progress, IsErasedBeforeOtherOutputAndDueAgainOnlyAQuarterSecondLater) {
  page_at(0, 0);
  EXPECT_EQ(page_at(1100, 10), "\r[ 10%]");
  console.print("[Page]\n");
  EXPECT_EQ(shown(), kErase + "[Page]\n");
  EXPECT_EQ(page_at(1200, 20), "");
  EXPECT_EQ(page_at(1350, 20), "\r[ 20%]");
  console.end_command();
  EXPECT_EQ(shown(), kErase);
  console.end_command();
  EXPECT_EQ(shown(), "");
}

TEST_F(Progress, WaitsForTheStartOfALine) {
  console.print("abc");
  EXPECT_EQ(page_at(0, 0), "abc");
  EXPECT_EQ(page_at(2000, 50), "");
  // A message ends with a new line and a bell: the bell shows nothing.
  console.print("?SRH, Search failure 'x'\n\a");
  shown();
  EXPECT_EQ(page_at(2100, 60), "\r[ 60%]");
}

TEST_F(Progress, NeedsEightColumns) {
  terminal.columns = 7;
  page_at(0, 0);
  EXPECT_EQ(page_at(2000, 50), "");
  terminal.columns = 8;
  EXPECT_EQ(page_at(2001, 50), "\r[ 50%]");
}

TEST_F(Progress, IsTimedAfreshForEachCommand) {
  page_at(0, 0);
  page_at(900, 10);
  console.end_command();
  EXPECT_EQ(page_at(1500, 20), "");
  EXPECT_EQ(page_at(2400, 30), "");
  EXPECT_EQ(page_at(2501, 40), "\r[ 40%]");
}

}  // namespace
