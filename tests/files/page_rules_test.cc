// The block reader must cut exactly the pages that the byte-at-a-time
// rules give. The rules are written out here once more, byte by byte, and
// both are run side by side over many random files.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/limits.h"
#include "support/editor_harness.h"

namespace {

using orvi::BUFFER_SIZE;
using orvi::PAGE_THRESHOLD;

// The page rules, one byte at a time: a buffer numbered from 1, an input
// read forward with an end-of-file indicator that a read finding the end
// sets, and one byte of push-back (more only when a page that would not fit
// is cut back).
struct RulePages {
  std::string input;
  std::size_t next = 0;
  bool at_eof = false;
  std::string text = std::string(1, '\0');  // text[0] is not a character

  int z() const { return static_cast<int>(text.size()) - 1; }

  // Reads one byte; -1 when the read finds the end.
  int read_byte() {
    if (next == input.size()) {
      at_eof = true;
      return -1;
    }
    return static_cast<unsigned char>(input[next++]);
  }

  // A byte that would go to BUFFER_SIZE + 1 is not stored: the page ends
  // after the first LF that this call stored beyond PAGE_THRESHOLD, or at
  // BUFFER_SIZE without one; the rest, and that byte, are read again.
  void cut(int z_at_start) {
    const int from = (z_at_start > PAGE_THRESHOLD ? z_at_start : PAGE_THRESHOLD) + 1;
    int end = BUFFER_SIZE;
    for (int q = from; q <= z(); ++q) {
      if ((static_cast<unsigned char>(text[q]) & 127) == orvi::LF) {
        end = q;
        break;
      }
    }
    next -= static_cast<std::size_t>(z() - end) + 1;
    text.resize(static_cast<std::size_t>(end) + 1);
  }

  void read_page() {
    const int z_at_start = z();
    while (!at_eof) {
      const int c = read_byte();
      if (c < 0) return;
      if (z() == BUFFER_SIZE) {
        cut(z_at_start);
        return;
      }
      text.push_back(static_cast<char>(c));
      if (c == orvi::FF) return;
      if (c == orvi::CR && z() > PAGE_THRESHOLD) {
        const int after_cr = read_byte();
        if (after_cr < 0) return;
        if ((after_cr & 127) != orvi::LF) {
          --next;  // pushed back: it starts the next page
          return;
        }
        if (z() == BUFFER_SIZE) {
          cut(z_at_start);
          return;
        }
        text.push_back(static_cast<char>(after_cr));
        return;
      }
    }
  }

  // Writes the page and reads the next; returns what the console shows.
  std::string write_page(std::string* output) {
    output->append(text, 1, std::string::npos);
    text.resize(1);
    if (at_eof) return "[Eof]\n";
    read_page();
    if (z() > 0 && text.back() == static_cast<char>(orvi::FF)) return "[Page]\n";
    return "";
  }
};

// The real file system, except that reads return a random part of what
// was asked for, so that page ends fall at every place within a block.
class ShortReads : public orvi::FileSystem {
 public:
  explicit ShortReads(std::uint32_t seed) : random_(seed) {}
  int open_read(const std::string& p) override { return fs_.open_read(p); }
  int create_new(const std::string& p, mode_t m) override { return fs_.create_new(p, m); }
  int open_write(const std::string& p) override { return fs_.open_write(p); }
  long read(int fd, void* data, unsigned long size) override {
    unsigned long n = size;
    if (size > 1 && random_() % 2 == 0) {
      n = 1 + random_() % (random_() % 4 == 0 ? size : (size < 70000 ? size : 70000));
    }
    return fs_.read(fd, data, n);
  }
  long write(int fd, const void* d, unsigned long n) override { return fs_.write(fd, d, n); }
  int sync(int fd) override { return fs_.sync(fd); }
  int close(int fd) override { return fs_.close(fd); }
  int truncate(int fd) override { return fs_.truncate(fd); }
  long position(int fd) override { return fs_.position(fd); }
  int fd_status(int fd, orvi::FileStatus* s) override { return fs_.fd_status(fd, s); }
  int set_mode(int fd, mode_t m) override { return fs_.set_mode(fd, m); }
  int set_owner(int fd, uid_t o, gid_t g) override { return fs_.set_owner(fd, o, g); }
  int status(const std::string& p, orvi::FileStatus* s) override { return fs_.status(p, s); }
  int remove(const std::string& p) override { return fs_.remove(p); }
  int rename(const std::string& a, const std::string& b) override { return fs_.rename(a, b); }
  int link(const std::string& a, const std::string& b) override { return fs_.link(a, b); }
  int list_directory(const std::string& d, std::vector<std::string>* n) override {
    return fs_.list_directory(d, n);
  }
  int sync_directory(const std::string& d) override { return fs_.sync_directory(d); }

 private:
  orvi::FileSystem& fs_ = orvi::posix_file_system();
  std::mt19937 random_;
};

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
  ShortReads fs(seed);
  orvi_test::EditorHarness h(input);
  if (short_reads) h.pages().input.fs = &fs;
  RulePages rules;
  rules.input = input;

  std::string expected_console;
  std::string expected_output;
  h.read_first_page();
  rules.read_page();
  ASSERT_EQ(h.buffer(), rules.text.substr(1)) << "first page";
  for (int step = 0;; ++step) {
    ASSERT_LT(step, 100000);
    const bool append = random() % 5 == 0;
    if (append) {
      rules.read_page();
      ASSERT_EQ(h.execute("AZ=$$"), orvi::Step::proceed);
    } else {
      if (rules.z() > 0) expected_console += rules.write_page(&expected_output);
      ASSERT_EQ(h.execute("PZ=$$"), orvi::Step::proceed);
    }
    expected_console += std::to_string(rules.z()) + "\n";
    ASSERT_EQ(h.transcript(), expected_console) << "after step " << step;
    ASSERT_EQ(h.buffer(), rules.text.substr(1)) << "after step " << step;
    if (rules.z() == 0 && rules.at_eof) break;
  }
  EXPECT_EQ(h.output(), expected_output);
  EXPECT_EQ(expected_output, input);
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
