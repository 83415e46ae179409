// The block reader must cut exactly the pages that the byte-at-a-time
// page model gives: both are run side by side over many random files,
// with whole and with short reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/limits.h"
#include "support/editor_harness.h"
#include "support/fault_file_system.h"
#include "support/page_model.h"
#include "support/temp_dir.h"

namespace {

using orvi::BUFFER_SIZE;
using orvi::PAGE_THRESHOLD;

// Random text made of stretches of different kinds: ordinary lines with
// CR LF, lone CR and lone LF, form feeds, bytes of 128 and more (also
// 138 and 141, whose low seven bits are LF and CR), and long runs without
// any line end.
std::string random_file(std::mt19937& random, std::size_t size) {
  std::string s;
  s.reserve(size);
  auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  while (s.size() < size) {
    const unsigned kind = pick(12);
    const std::size_t stretch = 1 + pick(kind < 2 ? 45000 : 3000);
    for (std::size_t i = 0; i < stretch && s.size() < size; ++i) {
      unsigned char c;
      const unsigned r = pick(1000);
      if (kind == 0) {
        c = static_cast<unsigned char>('a' + pick(26));  // no line end at all
      } else if (kind == 1) {
        c = r < 20 ? orvi::LF : static_cast<unsigned char>('A' + pick(26));  // lone LF lines
      } else if (kind == 2) {
        c = static_cast<unsigned char>(128 + pick(128));
      } else if (r < 25) {
        c = orvi::CR;
        if (pick(4) != 0 && s.size() + 1 < size) {
          s.push_back(static_cast<char>(c));
          c = pick(8) == 0 ? 138 : orvi::LF;
        }
      } else if (r < 30) {
        c = orvi::LF;
      } else if (r < 31) {
        c = orvi::FF;
      } else if (r < 35) {
        c = pick(2) == 0 ? 138 : 141;
      } else if (r < 40) {
        c = static_cast<unsigned char>(pick(256));
      } else {
        c = static_cast<unsigned char>(' ' + pick(95));
      }
      s.push_back(static_cast<char>(c));
    }
  }
  return s;
}

std::size_t random_size(std::mt19937& random) {
  switch (random() % 4) {
    case 0:
      return random() % 100;
    case 1:
      return random() % 40000;
    case 2:
      return random() % 200000;
    default:
      return 200000 + random() % 500000;  // past the reader's first block
  }
}

// Runs the editor's page reader and the rules side by side: after every P
// or A both must hold the same page (so Z= shows the same number), the
// console must show the same page messages, and the output must be the
// same in the end.
void check_same_pages(const std::string& input, std::uint32_t seed, bool short_reads) {
  SCOPED_TRACE("seed " + std::to_string(seed) + " size " + std::to_string(input.size()));
  std::mt19937 random(seed);
  orvi_test::FaultFileSystem fs;
  if (short_reads) fs.shorten_reads(seed);
  orvi_test::EditorHarness h(input, fs);
  orvi_test::PageModel model(input);

  std::string expected_console;
  h.read_first_page();
  model.read_page();
  ASSERT_EQ(h.buffer(), model.buffer()) << "first page";
  for (int step = 0;; ++step) {
    ASSERT_LT(step, 100000);
    const bool append = random() % 5 == 0;
    if (append) {
      model.read_page();
      ASSERT_EQ(h.execute("AZ=$$"), orvi::Step::proceed);
    } else {
      if (model.z() > 0) expected_console += model.write_page();
      ASSERT_EQ(h.execute("PZ=$$"), orvi::Step::proceed);
    }
    expected_console += std::to_string(model.z()) + "\n";
    ASSERT_EQ(h.transcript(), expected_console) << "after step " << step;
    ASSERT_EQ(h.buffer(), model.buffer()) << "after step " << step;
    if (model.z() == 0 && model.at_eof()) break;
  }
  EXPECT_EQ(h.output(), model.output());
  EXPECT_EQ(model.output(), input);
}

TEST(PageRules, BlockReaderCutsThePagesOfTheRulesOnRandomFiles) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    std::mt19937 random(seed);
    check_same_pages(random_file(random, random_size(random)), seed, false);
    if (HasFatalFailure()) return;
  }
}

TEST(PageRules, ShortReadsGiveTheSamePages) {
  for (std::uint32_t seed = 101; seed <= 160; ++seed) {
    std::mt19937 random(seed);
    check_same_pages(random_file(random, random_size(random)), seed, true);
    if (HasFatalFailure()) return;
  }
}

// The short reads of the test above: reads pass on less than was asked,
// and every byte still arrives once, in order.
TEST(PageRules, ShortReadsPassOnLessThanAskedAndLoseNothing) {
  std::mt19937 random(5);
  const std::string contents = random_file(random, 600000);
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("input"), contents);
  orvi_test::FaultFileSystem fs;
  fs.shorten_reads(5);
  const int fd = fs.open_read(dir.file("input"));
  ASSERT_GE(fd, 0);
  std::string read;
  std::string block(256 * 1024, '\0');
  long short_reads = 0;
  for (;;) {
    const long n = fs.read(fd, block.data(), block.size());
    ASSERT_GE(n, 0);
    if (n == 0) break;
    const bool end_reached = read.size() + static_cast<std::size_t>(n) == contents.size();
    if (static_cast<std::size_t>(n) < block.size() && !end_reached) ++short_reads;
    read.append(block, 0, static_cast<std::size_t>(n));
  }
  fs.close(fd);
  EXPECT_GT(short_reads, 0);
  EXPECT_TRUE(read == contents) << "read " << read.size() << " of " << contents.size();
}

// Pages that end exactly at the buffer's size, and CR LF pairs that
// straddle it, where the overflow rule and the CR rule meet.
TEST(PageRules, PagesAroundTheBufferSize) {
  std::uint32_t seed = 1000;
  for (int before : {PAGE_THRESHOLD - 2, PAGE_THRESHOLD, PAGE_THRESHOLD + 1, BUFFER_SIZE - 3,
                     BUFFER_SIZE - 2, BUFFER_SIZE - 1, BUFFER_SIZE}) {
    for (const std::string tail :
         {"\r\nrest", "\rX", "\n\r\nrest", "\r", "\r\n", "\x0c", "\r\x8a", "xx\nyy", ""}) {
      std::string input(static_cast<std::size_t>(before), 'a');
      input += tail;
      input += std::string(40000, 'b') + "\r\nend";
      check_same_pages(input, ++seed, false);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
