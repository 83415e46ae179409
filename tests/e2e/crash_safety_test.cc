// EX on a 64 MB file, killed with SIGKILL at many moments: from the start,
// through the paging, to the finish. After every kill the file's name holds
// exactly the old or exactly the new contents.

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>

#include "support/child_process.h"
#include "support/process.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace {

using orvi_test::read_file;
using orvi_test::write_file;

struct Contents {
  std::size_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const Contents& o) const { return size == o.size && hash == o.hash; }
};

Contents contents_of(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return Contents{text.size(), h};
}

std::string big_text() {
  std::string text;
  text.reserve(64u << 20);
  char line[64];
  for (long n = 0; text.size() < (64u << 20);) {
    const int len = std::snprintf(line, sizeof line, "line %09ld of the big file\r\n", ++n);
    text.append(line, static_cast<std::size_t>(len));
  }
  return text;
}

void pause_for(std::chrono::microseconds d) {
  struct timespec ts;
  ts.tv_sec = static_cast<time_t>(d.count() / 1000000);
  ts.tv_nsec = static_cast<long>(d.count() % 1000000) * 1000;
  while (::nanosleep(&ts, &ts) != 0) {
  }
}

TEST(CrashSafety, AKilledEditLeavesTheOldOrTheNewFileWhole) {
  const std::string old_text = big_text();
  const Contents old_contents = contents_of(old_text);
  const Contents new_contents = contents_of("X" + old_text);
  const std::string keys = orvi_test::esc("IX$EX$$");  // an edit, then EX
  orvi_test::TempDir dir;
  const std::string file = dir.file("big.txt");
  write_file(file, old_text);

  // One edit to its end, to learn how long a run lasts: the kills are
  // spread over that time.
  const auto start = std::chrono::steady_clock::now();
  {
    orvi_test::ChildProcess child({orvi_test::orvi_binary(), "big.txt"}, keys, dir.path());
    const orvi_test::ProcessResult r = child.wait();
    ASSERT_EQ(r.status, 0) << r.console;
  }
  const auto run_time = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  ASSERT_EQ(contents_of(read_file(file)), new_contents);
  ASSERT_EQ(contents_of(read_file(dir.file("big.bak"))), old_contents);
  write_file(file, old_text);

  const unsigned seed = 20261222;
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> moment(0, run_time.count() + run_time.count() / 10);
  int old_seen = 0, new_seen = 0;
  for (int kill = 1; kill <= 60; ++kill) {
    const std::chrono::microseconds delay(moment(random));
    SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(kill) + " after " +
                 std::to_string(delay.count()) + " us");
    {
      orvi_test::ChildProcess child({orvi_test::orvi_binary(), "big.txt"}, keys, dir.path());
      pause_for(delay);
      child.kill(SIGKILL);
      child.wait();
    }
    const Contents now = contents_of(read_file(file));
    ASSERT_TRUE(now == old_contents || now == new_contents)
        << "big.txt holds " << now.size << " bytes, neither the old nor the new contents";
    if (now == new_contents) {
      ++new_seen;
      write_file(file, old_text);
    } else {
      ++old_seen;
    }
  }
  std::printf("runs killed with the old contents in place: %d, with the new: %d\n", old_seen,
              new_seen);
}

}  // namespace
