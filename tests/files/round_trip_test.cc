// Files of random bytes pass through the editor byte for byte: EX alone,
// and random sequences of A and P followed by EX. What the editor prints on
// the way ("[Page]", "[Eof]", and "Z=" after the commands) is compared with
// the page model of the test support, which reads one byte at a time.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/limits.h"
#include "core/version.h"
#include "support/editor_harness.h"
#include "support/page_model.h"
#include "support/temp_dir.h"

namespace {

using orvi::BUFFER_SIZE;
using orvi_test::PageModel;

// Random contents of one of three kinds: any bytes (short pages, ended by
// form feeds); lines of any bytes with every kind of line end and now and
// then a form feed; long stretches without CR or FF where only a rare line
// feed can end a page.
std::string random_contents(std::mt19937& random, std::size_t length) {
  std::string s;
  s.reserve(length);
  const unsigned kind = random() % 4;
  while (s.size() < length) {
    if (kind == 0) {
      s += static_cast<char>(random() % 256);
    } else if (kind < 3) {
      const std::size_t line = random() % 120;
      for (std::size_t i = 0; i < line; ++i) {
        const char c = static_cast<char>(random() % 256);
        s += c == '\f' ? ' ' : c;
      }
      static const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\r\r\n", "\r\x8a"};
      s += ends[random() % 7];
      if (random() % 3000 == 0) s += '\f';
    } else {
      const unsigned char c = static_cast<unsigned char>(random() % 256);
      if (c == orvi::CR || c == orvi::FF || orvi::is_line_lf(c)) continue;
      s += static_cast<char>(random() % 20000 == 0 ? '\n' : c);
    }
  }
  s.resize(length);
  return s;
}

// Lengths from 0 to 200 KB, with the page sizes among them.
std::size_t random_length(std::mt19937& random, int round) {
  static const std::size_t fixed[] = {0, 1, BUFFER_SIZE, BUFFER_SIZE + 1, 200 * 1024};
  if (round < 5) return fixed[round];
  return random() % (200 * 1024 + 1);
}

struct Script {
  std::string contents;
  std::string keys;      ///< "$" for ESC
  std::string expected;  ///< the console transcript the model gives
  bool failed = false;   ///< a command string failed: a script's edit exits 2
};

// One command string of A, P and Z= commands, as typed and as the model
// says it prints.
void add_command(std::mt19937& random, PageModel& model, Script* run) {
  std::string command;
  std::string printed;
  const int parts = 1 + static_cast<int>(random() % 3);
  for (int i = 0; i < parts; ++i) {
    const unsigned choice = random() % 10;
    const int n = static_cast<int>(random() % 4);
    if (choice < 5) {
      command += std::to_string(n) + "A";
      for (int k = 0; k < n; ++k) model.read_page();
    } else if (choice == 9) {
      command += "0P";
      printed += "?NPA, Negative page argument\n\a";
      run->failed = true;
      break;  // the rest of the command string is abandoned
    } else {
      command += std::to_string(n + 1) + "P";
      for (int k = 0; k <= n && model.z() != 0; ++k) printed += model.write_page();
    }
    if (random() % 2 == 0) {
      command += "Z=";
      printed += std::to_string(model.z()) + "\n";
    }
  }
  run->keys += command + "$$";
  run->expected += "*" + command + "$$\n" + printed;
}

std::string finish_with_ex(PageModel& model, Script* run) {
  run->keys += "EX$$";
  run->expected += "*EX$$\n";
  while (model.z() != 0) run->expected += model.write_page();
  return model.output();
}

void expect_round_trip(const Script& run) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("f.bin"), run.contents);
  orvi_test::write_file(dir.file("f.bak"), "an older backup");
  std::string transcript;
  const int status = orvi_test::run_program({"orvi", "f.bin"}, run.keys, dir.path(), &transcript);
  EXPECT_EQ(status, run.failed ? 2 : 0);
  EXPECT_EQ(transcript, run.expected) << "keys " << run.keys;
  // EXPECT_TRUE on the comparison keeps 200 KB of bytes out of the log.
  EXPECT_TRUE(orvi_test::read_file(dir.file("f.bin")) == run.contents)
      << "the new file differs; length " << run.contents.size();
  EXPECT_TRUE(orvi_test::read_file(dir.file("f.bak")) == run.contents)
      << "the backup differs; length " << run.contents.size();
  EXPECT_FALSE(orvi_test::file_exists(dir.file("f.tmp")));
}

class RoundTrip : public testing::TestWithParam<int> {};

TEST_P(RoundTrip, ExCopiesEveryByte) {
  std::mt19937 random(static_cast<std::uint32_t>(1000 + GetParam()));
  Script run;
  run.contents = random_contents(random, random_length(random, GetParam()));
  run.expected = orvi::BANNER;
  PageModel model(run.contents);
  model.read_page();
  ASSERT_TRUE(finish_with_ex(model, &run) == run.contents) << "the model loses bytes";
  expect_round_trip(run);
}

TEST_P(RoundTrip, AppendsAndPageWritesThenExCopyEveryByte) {
  std::mt19937 random(static_cast<std::uint32_t>(2000 + GetParam()));
  Script run;
  run.contents = random_contents(random, random_length(random, GetParam()));
  run.expected = orvi::BANNER;
  PageModel model(run.contents);
  model.read_page();
  const int commands = 1 + static_cast<int>(random() % 12);
  for (int i = 0; i < commands; ++i) add_command(random, model, &run);
  ASSERT_TRUE(finish_with_ex(model, &run) == run.contents) << "the model loses bytes";
  expect_round_trip(run);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoundTrip, testing::Range(0, 30));

}  // namespace
