#include "files/pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/editor_harness.h"
#include "support/fault_file_system.h"

namespace {

using orvi::BUFFER_SIZE;
using orvi::PAGE_THRESHOLD;
using orvi_test::EditorHarness;
using orvi_test::FaultFileSystem;

constexpr int T = PAGE_THRESHOLD;
constexpr int B = BUFFER_SIZE;

std::string x(int n) { return std::string(static_cast<std::size_t>(n), 'x'); }

// ---------------------------------------------------------------------------
// Page boundaries, seen from the command line: for every page "Z=" shows its
// length and P writes it and reads the next one, with the message P prints.

struct PageCase {
  const char* name;
  std::string contents;
  std::vector<int> lengths;           ///< Z after the first read and after each P
  std::vector<std::string> messages;  ///< what each P prints
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

std::vector<PageCase> page_cases() {
  std::vector<PageCase> cases = {
      {"ShortFileIsOnePage", "Dear Sir\r\nThanks\r\n", {18}, {"[Eof]\n"}},
      {"EmptyFile", "", {}, {}},
      {"FormFeedAsFirstCharacter", "\fabc", {1, 3}, {"", "[Eof]\n"}},
      {"FormFeedsEndPagesAnywhere",
       "ab\fcd\f\fe",
       {3, 3, 1, 1},
       {"[Page]\n", "[Page]\n", "", "[Eof]\n"}},
      // The input has not ended when its last page ends with a form feed:
      // the next read finds nothing, and nothing is printed.
      {"FileEndingWithFormFeedPrintsNoEof", "ab\fcd\f", {3, 3}, {"[Page]\n", ""}},
      {"FormFeedPastThreshold", x(T + 5) + "\ftail", {T + 6, 4}, {"", "[Eof]\n"}},
      // A CR at position T is not beyond the threshold; the next one is.
      {"CrAtThresholdDoesNotEndThePage",
       x(T - 1) + "\r\n" + x(100) + "\r\ntail",
       {T + 103, 4},
       {"", "[Eof]\n"}},
      {"CrLfPastThresholdEndsAfterTheLf", x(T) + "\r\nnext", {T + 2, 4}, {"", "[Eof]\n"}},
      {"CrThenOtherByteEndsAfterTheCr", x(T) + "\ry\r\n", {T + 1, 3}, {"", "[Eof]\n"}},
      {"CrThenCrStartsNextPageWithTheCr", x(T) + "\r\r\nz", {T + 1, 3}, {"", "[Eof]\n"}},
      {"CrThenFormFeedGivesAPageOfTheFormFeed",
       x(T) + "\r\fz",
       {T + 1, 1, 1},
       {"[Page]\n", "", "[Eof]\n"}},
      {"CrThenByteWithLowBitsOfLf", x(T) + "\r\x8az", {T + 2, 1}, {"", "[Eof]\n"}},
      {"CrWithTopBitSetIsNoCr", x(T) + "\x8d\nz", {T + 3}, {"[Eof]\n"}},
      {"CrAtTheVeryEnd", x(T) + "\r", {T + 1}, {"[Eof]\n"}},
      {"CrLfAtTheVeryEndPrintsNoEof", x(T) + "\r\n", {T + 2}, {""}},
      {"LoneLineFeedsNeverEndAPage", x(T) + "\n" + x(100) + "\nz", {T + 103}, {"[Eof]\n"}},

      // A page never holds more than BUFFER_SIZE characters.
      {"NoLineEndsCutAtBufferSize", x(B + 8000), {B, 8000}, {"", "[Eof]\n"}},
      // The cut takes the byte 10 only: a 138 (its low seven bits are 10),
      // alone or inside a UTF-8 character, is no place to cut.
      {"CutIsNotAfter138", x(T) + "\x8a" + x(B), {B, T + 1}, {"", "[Eof]\n"}},
      {"CutIsNotInsideACharacter",
       x(T) + "\xe5\x8a\xa8" + x(100) + "\n" + x(B),
       {T + 104, B},
       {"", "[Eof]\n"}},
      {"ExactlyBufferSize", x(B), {B}, {"[Eof]\n"}},
      {"OneMoreThanBufferSize", x(B + 1), {B, 1}, {"", "[Eof]\n"}},
      {"LfAtThresholdIsNotBeyondIt", x(T - 1) + "\n" + x(B + 100 - T), {B, 100}, {"", "[Eof]\n"}},
      {"CrAtBufferSizeThenLfCutsAtBufferSize", x(B - 1) + "\r\nabc", {B, 4}, {"", "[Eof]\n"}},
      {"CrAtBufferSizeThenLfCutsAfterEarlierLf",
       x(T + 9) + "\n" + x(B - 1 - (T + 10)) + "\r\nabc",
       {T + 10, B - T - 11 + 5},
       {"", "[Eof]\n"}},
      // The byte after that CR is given back by the CR rule anyway.
      {"CrAtBufferSizeThenOtherByteIsNoOverflow",
       x(T + 9) + "\n" + x(B - 1 - (T + 10)) + "\ry",
       {B, 1},
       {"", "[Eof]\n"}},
      {"CrLfEndingAtBufferSizeFits", x(B - 2) + "\r\nz", {B, 1}, {"", "[Eof]\n"}},
      {"FormFeedAtBufferSizeFits", x(B - 1) + "\fz", {B, 1}, {"", "[Eof]\n"}},
      {"FormFeedPastBufferSizeIsNextPage", x(B) + "\f", {B, 1}, {"[Page]\n", ""}},
  };

  // Cut after the first line feed beyond the threshold, not a later one.
  std::string lfs = x(T - 1) + "\n" + x(9) + "\n" + x(39) + "\n";
  lfs += x(B + 100 - static_cast<int>(lfs.size()));
  cases.push_back(
      {"CutAfterFirstLfBeyondThreshold", lfs, {T + 10, B + 100 - (T + 10)}, {"", "[Eof]\n"}});
  return cases;
}

class PageBoundaries : public testing::TestWithParam<PageCase> {};

TEST_P(PageBoundaries, ZShowsEachPageAndPWritesItWhole) {
  const PageCase& c = GetParam();
  ASSERT_EQ(c.lengths.size(), c.messages.size());
  EditorHarness h(c.contents);
  h.read_first_page();
  std::string expected;
  for (std::size_t i = 0; i < c.lengths.size(); ++i) {
    h.execute("Z=P");
    expected += std::to_string(c.lengths[i]) + "\n" + c.messages[i];
    ASSERT_EQ(h.transcript(), expected) << "after page " << i + 1;
  }
  h.execute("Z=");
  EXPECT_EQ(h.transcript(), expected + "0\n");
  EXPECT_EQ(h.output(), c.contents);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PageBoundaries, testing::ValuesIn(page_cases()),
                         orvi_test::CaseName());

TEST(ReadPage, DoesNotMoveThePointerAndStoresBytesAsRead) {
  const std::string page = std::string("a\0b\x80\xff\r\n", 7) + "\n\x7f";
  EditorHarness h(page + "\frest");
  h.set_buffer("12", 1);
  orvi::read_page(h.editor().buffer, h.edit(), h.console());
  EXPECT_EQ(h.buffer(), "12" + page + "\f");
  EXPECT_EQ(h.pointer(), 1);
  EXPECT_EQ(h.transcript(), "");
}

// ---------------------------------------------------------------------------
// A appends one more page after character Z; the threshold counts the whole
// buffer, not only the page being appended.

TEST(AppendPage, AppendsWholePagesBelowTheThreshold) {
  EditorHarness h("one\ftwo\fthree");
  h.read_first_page();
  h.execute("AZ=AZ=AZ=");
  EXPECT_EQ(h.buffer(), "one\ftwo\fthree");
  EXPECT_EQ(h.transcript(), "8\n13\n13\n");
}

TEST(AppendPage, PastTheThresholdAppendsOneLineAtATime) {
  EditorHarness h(x(T + 10) + "\r\nabc\r\ndef\r\nghi");
  h.read_first_page();
  h.execute("Z=AZ=AZ=AZ=");
  EXPECT_EQ(h.transcript(), std::to_string(T + 12) + "\n" + std::to_string(T + 17) + "\n" +
                                std::to_string(T + 22) + "\n" + std::to_string(T + 25) + "\n");
}

TEST(AppendPage, ThresholdCountsWhatTheBufferAlreadyHolds) {
  EditorHarness h(x(T - 5) + "\fab\r\ncd\r\nef\r\n");
  h.read_first_page();
  ASSERT_EQ(h.z(), T - 4);
  h.execute("A");
  EXPECT_EQ(h.buffer(), x(T - 5) + "\fab\r\ncd\r\n");
}

TEST(AppendPage, OnAFullBufferAppendsNothing) {
  EditorHarness h(x(B + 10));
  h.read_first_page();
  h.execute("Z=AZ=5AZ=PZ=");
  EXPECT_EQ(h.transcript(), "32000\n32000\n32000\n10\n");
}

TEST(AppendPage, OverflowCutsAfterTheLineFeedThisCallAppended) {
  EditorHarness h(x(T + 10) + "\r\n" + std::string(9000, 'a') + "\n" + std::string(3000, 'b'));
  h.read_first_page();
  h.execute("AZ=PZ=");
  EXPECT_EQ(h.transcript(), std::to_string(T + 9013) + "\n3000\n");
}

TEST(AppendPage, OverflowIgnoresLineFeedsOfEarlierPages) {
  // The first page holds a line feed beyond the threshold; the appended
  // page has none, so it is cut at BUFFER_SIZE.
  EditorHarness h(x(T + 5) + "\n" + x(10) + "\f" + std::string(20000, 'y'));
  h.read_first_page();
  ASSERT_EQ(h.z(), T + 17);
  h.execute("AZ=PZ=");
  EXPECT_EQ(h.transcript(), "32000\n" + std::to_string(20000 - (B - T - 17)) + "\n");
}

// ---------------------------------------------------------------------------
// Large inputs: every page fits, and every byte comes out once, in order.

std::vector<std::string> pages_of(const std::string& contents) {
  EditorHarness h(contents);
  h.read_first_page();
  std::vector<std::string> pages;
  while (h.z() > 0) {
    pages.push_back(h.buffer());
    h.execute("P");
  }
  EXPECT_EQ(h.output(), contents);
  return pages;
}

std::string joined(const std::vector<std::string>& pages) {
  std::string all;
  for (const std::string& p : pages) all += p;
  return all;
}

TEST(LargeInput, WithoutLineEndsEveryPageButTheLastIsFull) {
  const std::string contents = x(1 << 20);
  const std::vector<std::string> pages = pages_of(contents);
  ASSERT_EQ(pages.size(), 33u);
  for (std::size_t i = 0; i + 1 < pages.size(); ++i) EXPECT_EQ(pages[i].size(), 32000u);
  EXPECT_EQ(pages.back().size(), static_cast<std::size_t>((1 << 20) - 32 * B));
  EXPECT_EQ(joined(pages), contents);
}

TEST(LargeInput, LoneLineFeedsGivePagesLikeCrLfLines) {
  std::string contents;
  for (int i = 0; contents.size() < (1u << 20); ++i) {
    contents +=
        std::string(static_cast<std::size_t>(i % 100), static_cast<char>('a' + i % 26)) + "\n";
  }
  const std::vector<std::string> pages = pages_of(contents);
  ASSERT_GT(pages.size(), 1u);
  for (std::size_t i = 0; i + 1 < pages.size(); ++i) {
    // Cut after the first line end past the threshold; lines are shorter
    // than 100 characters.
    EXPECT_GT(pages[i].size(), static_cast<std::size_t>(T)) << "page " << i;
    EXPECT_LE(pages[i].size(), static_cast<std::size_t>(T + 100)) << "page " << i;
    EXPECT_EQ(pages[i].back(), '\n') << "page " << i;
  }
  EXPECT_EQ(joined(pages), contents);
}

struct RandomCase {
  const char* name;
  std::uint32_t seed;
  std::string left_out;  ///< bytes that this input does not hold
};

void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.name; }

class RandomInput : public testing::TestWithParam<RandomCase> {};

TEST_P(RandomInput, EveryPageFitsAndAllBytesComeOutInOrder) {
  std::mt19937 random(GetParam().seed);
  std::string contents;
  while (contents.size() < 300000) {
    const char c = static_cast<char>(random() % 256);
    if (GetParam().left_out.find(c) == std::string::npos) contents += c;
  }
  const std::vector<std::string> pages = pages_of(contents);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    ASSERT_LE(pages[i].size(), static_cast<std::size_t>(B)) << "page " << i;
  }
  EXPECT_EQ(joined(pages), contents);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInput,
                         testing::Values(RandomCase{"AllBytes", 1, ""},
                                         RandomCase{"NoFormFeed", 2, "\f"},
                                         RandomCase{"NoFormFeedNoCr", 3, "\f\r"},
                                         RandomCase{"NoFormFeedNoCrNoLf", 4, "\f\r\n\x8a"}),
                         orvi_test::CaseName());

// ---------------------------------------------------------------------------
// Input and output errors.

TEST(InputErrors, FailedEndOfFileQueryIsReportedAndThePageStays) {
  FaultFileSystem fs;
  fs.fail_call("position", 1, FaultFileSystem::Failing::from_then_on);
  EditorHarness h("abc\r\n", fs);
  h.read_first_page();
  EXPECT_EQ(h.buffer(), "abc\r\n");
  EXPECT_EQ(h.transcript(), "?INP, Input error\n\a");
  h.execute("P");
  EXPECT_EQ(h.transcript(), "?INP, Input error\n\a[Eof]\n");
  EXPECT_EQ(h.output(), "abc\r\n");
}

TEST(InputErrors, FailedReadIsReportedOnceAndEndsTheInput) {
  FaultFileSystem fs;
  fs.limit_reads(10);
  fs.fail_call("read", 2, FaultFileSystem::Failing::from_then_on);
  EditorHarness h("0123456789abcdef", fs);
  h.read_first_page();
  EXPECT_EQ(h.buffer(), "0123456789");
  EXPECT_EQ(h.transcript(), "?INP, Input error\n\a");
  h.execute("AZ=P");
  EXPECT_EQ(h.transcript(), "?INP, Input error\n\a10\n[Eof]\n");
  EXPECT_EQ(h.output(), "0123456789");
}

TEST(OutputErrors, SetIndicatorDropsThePageAndIsCleared) {
  EditorHarness h("one\ftwo\fthree");
  h.read_first_page();
  h.edit().output.error_indicator = true;
  h.execute("P");
  EXPECT_EQ(h.transcript(), "?OUT, Output error\n\a[Page]\n");
  EXPECT_FALSE(h.edit().output.error_indicator);
  EXPECT_EQ(h.buffer(), "two\f");
  EXPECT_EQ(h.pointer(), 0);
  h.execute("2P");
  EXPECT_EQ(h.output(), "two\fthree");
  EXPECT_EQ(h.transcript(), "?OUT, Output error\n\a[Page]\n[Eof]\n");
}

}  // namespace
