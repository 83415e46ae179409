// A monotonic clock for the program under test, put in front of the C
// library's with LD_PRELOAD: every reading is ORVI_TEST_CLOCK_STEP_MS
// milliseconds (default 300) after the one before, however fast the
// machine. With ORVI_TEST_CLOCK_WAIT_AT=n the nth reading first waits for
// a signal that is handled (in sigsuspend), so that a test can send one
// while the program is in the middle of its work. Other clocks are the
// system's.

#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

long long from_environment(const char* name, long long otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::atoll(text) : otherwise;
}

long long now_ms = 1000000;
long long readings = 0;

}  // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec* time) noexcept {
  if (clock != CLOCK_MONOTONIC) return static_cast<int>(::syscall(SYS_clock_gettime, clock, time));
  static const long long step = from_environment("ORVI_TEST_CLOCK_STEP_MS", 300);
  static const long long wait_at = from_environment("ORVI_TEST_CLOCK_WAIT_AT", 0);
  if (++readings == wait_at) {
    sigset_t mask;
    ::sigprocmask(SIG_BLOCK, nullptr, &mask);
    ::sigsuspend(&mask);
  }
  now_ms += step;
  time->tv_sec = static_cast<time_t>(now_ms / 1000);
  time->tv_nsec = static_cast<long>(now_ms % 1000) * 1000000;
  return 0;
}
