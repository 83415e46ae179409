// The fuzz driver run as an ordinary test: the seeds and every input the
// fuzzer has found a fault with are replayed through it, and the driver's
// own checks are shown to see what they are meant to see.
#include "fuzz/fuzz_driver.h"

#include <string>

#include "gtest/gtest.h"
#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/temp_dir.h"

namespace {

using orvi::EditOutcome;
using orvi_fuzz::decode;
using orvi_fuzz::encode;
using orvi_fuzz::FuzzCase;
using orvi_fuzz::FuzzResult;
using orvi_fuzz::run_case;
using orvi_test::esc;

FuzzResult replay(const std::string& raw) {
  return run_case(decode(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()));
}

// A page of CR LF lines, repeated until the file spans several pages.
const std::string LINE = "The quick brown fox jumps over the lazy dog; old text here.\r\n";

TEST(FuzzSeeds, EverySeedRunsWithoutABreak) {
  const orvi_test::FileTree seeds = orvi_test::read_tree(ORVI_FUZZ_CORPUS);
  ASSERT_FALSE(seeds.empty()) << "no seeds in " << ORVI_FUZZ_CORPUS;
  for (const auto& [name, contents] : seeds) {
    const FuzzResult r = replay(contents);
    EXPECT_EQ(r.failure, "") << name;
  }
}

TEST(FuzzEncoding, DecodeGivesBackWhatEncodeWrote) {
  FuzzCase c;
  c.file_chunk = std::string("a\r\nb\f\0\xff", 7);
  c.repeat = 401;
  c.read_limit = 1024;
  c.interactive = true;
  c.fail_output_write = 3;
  c.fail_position = true;
  c.key_fill = 7;
  c.keys = esc("SDear$0TT$$");
  const std::string raw = encode(c);
  const FuzzCase d = decode(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
  EXPECT_EQ(d.file_chunk, c.file_chunk);
  EXPECT_EQ(d.repeat, c.repeat);
  EXPECT_EQ(d.read_limit, c.read_limit);
  EXPECT_TRUE(d.interactive);
  EXPECT_EQ(d.fail_output_write, 3);
  EXPECT_EQ(d.fail_input_read, 0);
  EXPECT_TRUE(d.fail_position);
  EXPECT_EQ(d.key_fill, 7);
  EXPECT_EQ(d.keys, c.keys);
}

TEST(FuzzEncoding, ShortInputsMakeAnEmptyRun) {
  for (std::size_t n = 0; n <= 6; ++n) {
    const std::string raw(n, '\x01');
    const FuzzCase c = decode(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
    EXPECT_EQ(c.keys, "");
    const FuzzResult r = run_case(c);
    EXPECT_EQ(r.failure, "");
    EXPECT_EQ(r.outcome, EditOutcome::input_ended);
  }
}

TEST(FuzzEncoding, KeyFillRepeatsTheSecondKey) {
  FuzzCase c;
  c.keys = "Ix$$";
  c.key_fill = 2;
  EXPECT_EQ(orvi_fuzz::make_keys(c), "I" + std::string(2 * orvi_fuzz::KEY_FILL_UNIT, 'x') + "$$");
}

TEST(FuzzDriver, ExCopiesAFileOfSeveralPagesUnchanged) {
  FuzzCase c;
  c.file_chunk = LINE;
  c.repeat = 1200;
  c.keys = esc("EX$$");
  const std::string file = orvi_fuzz::make_file(c);
  ASSERT_GT(file.size(), 2u * orvi::BUFFER_SIZE);
  const FuzzResult r = run_case(c);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.outcome, EditOutcome::ended);
  EXPECT_EQ(r.output, file);
}

TEST(FuzzDriver, SmallReadsAndCutPagesLoseNothing) {
  FuzzCase c;
  c.file_chunk = "lone line feed line of text for the page cutting rule\n";
  c.repeat = 1200;
  c.read_limit = 700;
  c.keys = esc("A$$P$$A$$EX$$");
  const FuzzResult r = run_case(c);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.output, orvi_fuzz::make_file(c));
}

TEST(FuzzDriver, AnInsertionReachesTheOutput) {
  FuzzCase c;
  c.file_chunk = "Dear John,\r\n";
  c.keys = esc("IHello $$EX$$");
  const FuzzResult r = run_case(c);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.output, "Hello Dear John,\r\n");
}

TEST(FuzzDriver, KeysRunningOutEndTheEdit) {
  FuzzCase c;
  c.file_chunk = "Dear John,\r\n";
  c.keys = esc("T$$SDear$");
  const FuzzResult r = run_case(c);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.outcome, EditOutcome::input_ended);
  EXPECT_EQ(r.buffer, c.file_chunk);
}

TEST(FuzzDriver, TheWorkBudgetStopsAFullIteration) {
  FuzzCase c;
  c.file_chunk = LINE;
  c.repeat = 1200;
  c.keys = esc("<HT>$$EX$$");
  const FuzzResult r = run_case(c);
  EXPECT_EQ(r.failure, "");
  EXPECT_TRUE(r.budget_exhausted);
  EXPECT_LT(r.commands, 2 * 32766);
}

TEST(FuzzDriver, AFailedWriteIsNoBreak) {
  FuzzCase c;
  c.file_chunk = LINE;
  c.repeat = 5000;  // more than one block of the output
  c.fail_output_write = 1;
  c.keys = esc("P$$P$$EX$$");
  const FuzzResult r = run_case(c);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.outcome, EditOutcome::ended);
  EXPECT_LT(r.output.size(), orvi_fuzz::make_file(c).size());
}

TEST(FuzzDriver, SeesAByteThatReadingChanged) {
  FuzzCase c;
  c.file_chunk = "Dear John,\r\n";
  c.corrupt_input_at = 3;
  c.keys = esc("T$$");
  const FuzzResult r = run_case(c);
  EXPECT_NE(r.failure.find("differs from the input"), std::string::npos) << r.failure;
}

TEST(FuzzDriver, SeesAByteThatReadingChangedOnALaterPage) {
  FuzzCase c;
  c.file_chunk = LINE;
  c.repeat = 1200;
  c.corrupt_input_at = 3 * orvi::BUFFER_SIZE / 2;
  c.keys = esc("P$$P$$P$$");
  const FuzzResult r = run_case(c);
  EXPECT_NE(r.failure.find("differs from the input"), std::string::npos) << r.failure;
}

TEST(FuzzDriver, AChangeByACommandIsNoBreak) {
  FuzzCase c;
  c.file_chunk = LINE;
  c.repeat = 1200;
  c.keys = esc("FSquick$slow$$5D$$K$$HK$$P$$Iabc$$P$$3FNold$new$$EX$$");
  const FuzzResult r = run_case(c);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.outcome, EditOutcome::ended);
}

// Inputs the fuzzer found a fault with; each is also in the corpus.

// N with a string of some 4400 characters that nearly match everywhere, on
// a file of 300 KB: the search compares about 1.4e9 bytes, which took two
// minutes under the fuzzer's instrumentation. The driver now cuts the file
// so that size times keys stays below SEARCH_WORK_CAP.
TEST(FuzzFound, ALongSearchThroughEveryPageStaysShort) {
  const std::string raw =
      orvi_test::read_file(std::string(ORVI_FUZZ_CORPUS) + "/found-long-search-through-pages");
  ASSERT_FALSE(raw.empty());
  const FuzzCase c = decode(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
  const std::size_t keys = orvi_fuzz::make_keys(c).size();
  ASSERT_GT(keys, 4000u);
  EXPECT_LE(orvi_fuzz::make_file(c).size() * keys, orvi_fuzz::SEARCH_WORK_CAP);
  EXPECT_EQ(run_case(c).failure, "");
}

// "67890...<" opens an iteration with a count typed above 32767, which is
// held wrapped (here -27381) and counted down through the wrap; the check
// of the iteration count once wrongly took a negative count for a fault.
TEST(FuzzFound, AnIterationCountTypedPast32767IsHeldIn16Bits) {
  const std::string raw =
      orvi_test::read_file(std::string(ORVI_FUZZ_CORPUS) + "/found-iteration-count-past-32767");
  ASSERT_FALSE(raw.empty());
  const FuzzCase c = decode(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
  EXPECT_EQ(run_case(c).failure, "");
}

TEST(FuzzDriver, FilesAreCutOnlyForManyKeys) {
  FuzzCase c;
  c.file_chunk = LINE;
  c.repeat = 5000;
  c.keys = esc("EX$$");
  EXPECT_EQ(orvi_fuzz::make_file(c).size(), 5000 * LINE.size());
  c.keys = "N" + std::string(3000, 'x');
  EXPECT_EQ(orvi_fuzz::make_file(c).size(), orvi_fuzz::SEARCH_WORK_CAP / 3001);
  c.keys = "N" + std::string(8000, 'x');
  EXPECT_EQ(orvi_fuzz::make_file(c).size(), orvi_fuzz::MIN_FILE_CAP);
}

}  // namespace
