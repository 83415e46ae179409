// A monotonic clock for the program under test, put in front of the C
// library's with LD_PRELOAD: every reading is ORVI_TEST_CLOCK_STEP_MS
// milliseconds (default 300) after the one before, however fast the
// machine. Other clocks are the system's.

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

long long step_ms() {
  const char* text = std::getenv("ORVI_TEST_CLOCK_STEP_MS");
  return text != nullptr ? std::atoll(text) : 300;
}

long long now_ms = 1000000;

}  // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec* time) noexcept {
  if (clock != CLOCK_MONOTONIC) return static_cast<int>(::syscall(SYS_clock_gettime, clock, time));
  static const long long step = step_ms();
  now_ms += step;
  time->tv_sec = static_cast<time_t>(now_ms / 1000);
  time->tv_nsec = static_cast<long>(now_ms % 1000) * 1000000;
  return 0;
}
