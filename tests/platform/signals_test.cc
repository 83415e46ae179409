// The fault handlers, in a child process: a stack overflow still reaches
// them, as they run on a stack of their own.

#include "platform/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

// Each call takes a page of the stack, until there is none left.
[[gnu::noinline]] long deeper(volatile char* previous, long depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(previous != nullptr ? previous[0] + 1 : 0);
  if (depth == 0) return frame[0];
  return deeper(frame, depth - 1) + frame[100];
}

// A stack overflow ends the program by SIGSEGV, but only after the handler
// gave the script's keys back (it sets the script's offset), and with no
// core dumped even where the limits would allow one.
TEST(FaultHandlers, RunOnTheirOwnStack) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("script"), "0123456789");
  const int script = ::open(dir.file("script").c_str(), O_RDONLY);
  ASSERT_GE(script, 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGSEGV, SIG_DFL);
    struct rlimit core;
    if (::getrlimit(RLIMIT_CORE, &core) == 0) {
      core.rlim_cur = core.rlim_max;
      ::setrlimit(RLIMIT_CORE, &core);
    }
    if (::chdir(dir.path().c_str()) != 0) ::_exit(121);
    orvi::install_fault_handlers();
    orvi::note_script_position(script, 7);
    static volatile long endless = -1;
    ::_exit(static_cast<int>(deeper(nullptr, endless)));
  }
  int raw = 0;
  ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(raw)) << raw;
  EXPECT_EQ(WTERMSIG(raw), SIGSEGV);
  EXPECT_FALSE(WCOREDUMP(raw));
  EXPECT_EQ(::lseek(script, 0, SEEK_CUR), 7) << "the handler did not run";
  ::close(script);
}

}  // namespace
