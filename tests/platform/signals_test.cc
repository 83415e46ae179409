// The handlers, in a child process: a stack overflow still reaches the
// fault handlers, as they run on a stack of their own; a signal that
// abandons the edit deletes the output only while its name is still the
// file the edit made, and sets a script back to right after the last key
// taken.

#include "platform/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/case_name.h"
#include "support/file_tree.h"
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

// Runs `before_signal` in a child with the interrupt handler installed for
// `output` (its keys not from a terminal), then sends the child SIGTERM;
// the signal that ended the child, or -1 when none did.
template <typename Step>
int abandon_in_child(const orvi::OutputToDelete& output, Step before_signal) {
  const pid_t pid = ::fork();
  if (pid < 0) return -2;
  if (pid == 0) {
    ::signal(SIGTERM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    orvi::hold_interrupt_signals();
    orvi::install_interrupt_handler(output, false);
    before_signal();
    orvi::release_interrupt_signals();
    ::raise(SIGTERM);
    ::_exit(99);
  }
  int raw = 0;
  if (::waitpid(pid, &raw, 0) != pid || !WIFSIGNALED(raw)) return -1;
  return WTERMSIG(raw);
}

struct DeleteCase {
  const char* name;
  const char* change;  ///< what happens to the output's name before the signal
  orvi_test::FileTree after;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class InterruptHandler : public testing::TestWithParam<DeleteCase> {};

TEST_P(InterruptHandler, DeletesTheOutputOnlyUnderItsOwnName) {
  const DeleteCase& c = GetParam();
  orvi_test::TempDir dir;
  orvi_test::make_tree(dir.path(), {{"out.tmp", "half"}, {"other.txt", "other"}});
  struct stat st;
  ASSERT_EQ(::stat(dir.file("out.tmp").c_str(), &st), 0);
  const int directory = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  orvi::OutputToDelete output;
  output.directory = directory;
  output.name = "out.tmp";
  output.device = st.st_dev;
  output.inode = st.st_ino;
  const std::string change = c.change;
  if (change == "replaced") {
    ASSERT_EQ(std::rename(dir.file("other.txt").c_str(), dir.file("out.tmp").c_str()), 0);
  } else if (change == "link") {
    ASSERT_EQ(::unlink(dir.file("out.tmp").c_str()), 0);
    ASSERT_EQ(::symlink("other.txt", dir.file("out.tmp").c_str()), 0);
  }
  EXPECT_EQ(abandon_in_child(output, [] {}), SIGTERM);
  ::close(directory);
  EXPECT_EQ(orvi_test::read_tree(dir.path()), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Names, InterruptHandler,
    testing::Values(DeleteCase{"TheOutputGoes", "none", {{"other.txt", "other"}}},
                    DeleteCase{"AnotherFileUnderTheNameStays", "replaced", {{"out.tmp", "other"}}},
                    DeleteCase{"ALinkUnderTheNameStays",
                               "link",
                               {{"out.tmp", "-> other.txt"}, {"other.txt", "other"}}}),
    orvi_test::CaseName());

TEST(InterruptHandler, SetsTheScriptBackAfterTheLastKeyTaken) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("keys"), "IAB$$EX$$");
  // The child shares the open file, and so its offset, with the test.
  const int script = ::open(dir.file("keys").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(script, 0);
  const int status = abandon_in_child({}, [script] {
    char block[16];
    if (::read(script, block, sizeof block) != 9) ::_exit(98);  // read ahead, as in blocks
    orvi::note_script_position(script, 3);
  });
  EXPECT_EQ(status, SIGTERM);
  EXPECT_EQ(::lseek(script, 0, SEEK_CUR), 3);
  ::close(script);
}

}  // namespace
