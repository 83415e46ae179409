// Helpers for bench/run.sh:
//   bench_tool generate BYTES PATH
//       writes deterministic text with CR LF line ends and prints how many
//       times "needle" (in some mix of cases) occurs in it.
//   bench_tool run STDIN STDOUT PROGRAM ARGS...
//       runs the program with the given standard input and output
//       ("-" leaves them as they are, standard error goes to /dev/null) and
//       prints "SECONDS MAXRSS_KB STATUS".
//   bench_tool pty KEYS1 KEYS2 PROGRAM ARGS...
//       runs the program under a pseudo-terminal, types KEYS1 once the
//       first prompt is shown and KEYS2 once the next prompt is shown (the
//       text must hold no line that begins with "*") ("$" stands for ESC), and prints what the
//       terminal showed.

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A fixed generator, so that the data is the same on every machine.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
};

const char* const WORDS[] = {
    "the",          "of",      "and",     "to",      "in",          "is",         "that",
    "for",          "it",      "as",      "was",     "with",        "be",         "by",
    "on",           "not",     "he",      "this",    "are",         "or",         "his",
    "from",         "at",      "which",   "but",     "have",        "an",         "had",
    "they",         "you",     "were",    "their",   "one",         "all",        "we",
    "can",          "her",     "has",     "there",   "been",        "if",         "more",
    "when",         "will",    "would",   "who",     "so",          "no",         "need",
    "needs",        "noodle",  "nee",     "needl",   "nettle",      "kneel",      "knee",
    "lines",        "editor",  "page",    "buffer",  "newline",     "terminal",   "window",
    "question",     "between", "under",   "general", "national",    "government", "number",
    "Nevertheless", "NEED",    "Needful", "keen",    "engine",      "engineer",   "screen",
    "sentence",     "entered", "beneath", "evening", "environment", "Indeed",     "Needham",
    "ending",       "dinner",  "linen",   "eleven",  "seventeen",   "nineteen",   "tenement"};
constexpr unsigned WORD_COUNT = sizeof WORDS / sizeof WORDS[0];
const char* const NEEDLES[] = {"needle", "NEEDLE", "Needle", "nEEdle", "needLE", "neEDle"};

int generate(long size, const char* path) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) {
    std::perror(path);
    return 1;
  }
  Random random{0x2545F4914F6CDD1DULL};
  // About 30000 needles however large the file, never more than 32000.
  const long gap = size / 30000 > 16 ? size / 30000 : 16;
  long next_needle = gap / 2;
  long written = 0;
  long needles = 0;
  std::string line;
  while (written < size) {
    line.clear();
    const unsigned words = 1 + random.below(16);
    for (unsigned w = 0; w < words; ++w) {
      if (w > 0) line += random.below(9) == 0 ? ", " : " ";
      if (written + static_cast<long>(line.size()) >= next_needle && needles < 32000) {
        line += NEEDLES[random.below(6)];
        if (random.below(3) == 0) line += "s";
        ++needles;
        next_needle += gap / 2 + random.below(static_cast<unsigned>(gap));
      } else {
        line += WORDS[random.below(WORD_COUNT)];
      }
    }
    line += random.below(4) == 0 ? ".\r\n" : "\r\n";
    if (written + static_cast<long>(line.size()) > size) {
      // The last line is cut short, never inside a needle.
      line.assign(static_cast<std::size_t>(size - written), 'x');
      if (line.size() >= 2) line.replace(line.size() - 2, 2, "\r\n");
    }
    std::fwrite(line.data(), 1, line.size(), f);
    written += static_cast<long>(line.size());
  }
  if (std::fclose(f) != 0) {
    std::perror(path);
    return 1;
  }
  std::printf("%ld\n", needles);
  return 0;
}

double now() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void redirect(const char* path, int fd, int flags) {
  if (std::strcmp(path, "-") == 0) return;
  const int opened = open(path, flags, 0644);
  if (opened < 0) {
    std::perror(path);
    _exit(127);
  }
  if (opened != fd) {
    dup2(opened, fd);
    close(opened);
  }
}

int run(const char* in, const char* out, char** argv) {
  const double start = now();
  const pid_t pid = fork();
  if (pid == 0) {
    redirect(in, 0, O_RDONLY);
    redirect(out, 1, O_WRONLY | O_CREAT | O_TRUNC);
    redirect("/dev/null", 2, O_WRONLY);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0) return 1;
  const double seconds = now() - start;
  std::printf("%.4f %ld %d\n", seconds, usage.ru_maxrss,
              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}

// Reads what the terminal shows until `text` has appeared `count` times in
// all of it, or the program has gone.
bool read_until(int master, std::string* screen, const char* text, int count) {
  for (;;) {
    int seen = 0;
    for (std::size_t at = screen->find(text); at != std::string::npos;
         at = screen->find(text, at + 1))
      ++seen;
    if (seen >= count) return true;
    char block[4096];
    const ssize_t n = read(master, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    screen->append(block, static_cast<std::size_t>(n));
  }
}

void type_keys(int master, const char* keys) {
  std::string s(keys);
  for (char& c : s) {
    if (c == '$') c = 27;
  }
  if (write(master, s.data(), s.size()) < 0) std::perror("pty");
}

int pty(const char* keys1, const char* keys2, char** argv) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (pid == 0) {
    execvp(argv[0], argv);
    _exit(127);
  }
  std::string screen;
  // The banner ends with a new line before the first prompt.
  if (read_until(master, &screen, "\n*", 1)) {
    type_keys(master, keys1);
    if (read_until(master, &screen, "\n*", 2)) type_keys(master, keys2);
  }
  read_until(master, &screen, "\x01never", 1);
  int status = 0;
  waitpid(pid, &status, 0);
  std::fwrite(screen.data(), 1, screen.size(), stdout);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "generate") == 0) {
    return generate(std::atol(argv[2]), argv[3]);
  }
  if (argc >= 5 && std::strcmp(argv[1], "run") == 0) return run(argv[2], argv[3], argv + 4);
  if (argc >= 5 && std::strcmp(argv[1], "pty") == 0) return pty(argv[2], argv[3], argv + 4);
  std::fprintf(stderr,
               "usage: bench_tool generate BYTES PATH | run STDIN STDOUT PROGRAM... |"
               " pty KEYS1 KEYS2 PROGRAM...\n");
  return 2;
}
