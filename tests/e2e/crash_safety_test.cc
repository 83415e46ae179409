// EX on a 64 MB file, killed with SIGKILL at many moments: from the start,
// through the paging, to the finish. After every kill the file's name holds
// exactly the old or exactly the new contents.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "support/key_notation.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_test::write_file;

struct Contents {
  std::size_t size = 0;
  std::size_t hash = 0;
  bool operator==(const Contents& o) const { return size == o.size && hash == o.hash; }
};

Contents contents_of(std::string_view text) {
  return Contents{text.size(), std::hash<std::string_view>()(text)};
}

// What the file of that name holds now; read with the system's calls into
// one buffer, as the test reads 64 MB after every kill.
Contents contents_of_file(const std::string& path) {
  static std::string buffer;
  buffer.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Contents{};
  struct stat st;
  if (::fstat(fd, &st) == 0) buffer.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd, &buffer[got], buffer.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  buffer.resize(got);
  return contents_of(buffer);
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
    const orvi_test::ProcessResult r =
        orvi_test::run_piped({orvi_test::orvi_binary(), "big.txt"}, keys, dir.path());
    ASSERT_EQ(r.status, 0) << r.console;
  }
  const auto run_time = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  ASSERT_EQ(contents_of_file(file), new_contents);
  ASSERT_EQ(contents_of_file(dir.file("big.bak")), old_contents);
  write_file(file, old_text);

  // Every other kill waits first until the output holds everything, so
  // that many kills land in the finish: the sync, the backup, the rename.
  const unsigned seed = 20261222;
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> moment(0, run_time.count() + run_time.count() / 10);
  std::uniform_int_distribution<long> finish_moment(0, run_time.count());
  const std::string output = dir.file("big.tmp");
  int old_seen = 0, new_seen = 0;
  for (int kill = 1; kill <= 60; ++kill) {
    const bool in_finish = kill % 2 == 0;
    const std::chrono::microseconds delay(in_finish ? finish_moment(random) : moment(random));
    SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(kill) + " after " +
                 std::to_string(delay.count()) + " us" + (in_finish ? " of the finish" : ""));
    {
      orvi_test::PipeSession child({orvi_test::orvi_binary(), "big.txt"}, dir.path());
      child.send(keys);
      child.close_input();
      if (in_finish) {
        // Until the output is whole, or the edit has ended (or, at worst,
        // for ten times a whole run).
        const auto give_up = std::chrono::steady_clock::now() + run_time * 10;
        while (orvi_test::file_size(output) < static_cast<long>(new_contents.size) &&
               orvi_test::file_size(file) != static_cast<long>(new_contents.size) &&
               std::chrono::steady_clock::now() < give_up) {
          pause_for(std::chrono::microseconds(50));
        }
      }
      pause_for(delay);
      ::kill(child.pid(), SIGKILL);
      child.wait_exit();
    }
    const Contents now = contents_of_file(file);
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
