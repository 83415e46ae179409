// The finish runs to its end with the signals held: a signal that comes
// while the finish waits on the disk (in the output's sync, or in the
// rename) is held until the program has exited. The file is replaced, its
// old text kept as the backup, and the status is the finish's own.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/orvi_main.h"
#include "support/captured_output.h"
#include "support/case_name.h"
#include "support/fault_file_system.h"
#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/scripted_keyboard.h"
#include "support/temp_dir.h"

namespace {

// Passes every call on; the first call of the kind named stops and waits
// until told to go on, after it has said that it is there.
class StallingFileSystem : public orvi_test::FaultFileSystem {
 public:
  StallingFileSystem(const std::string& call, int here_fd, int go_fd)
      : call_(call), here_fd_(here_fd), go_fd_(go_fd) {}

  int sync(int fd) override {
    stall_at("sync");
    return FaultFileSystem::sync(fd);
  }
  int rename_at(int dir, const std::string& from, const std::string& to) override {
    stall_at("rename");
    return FaultFileSystem::rename_at(dir, from, to);
  }

 private:
  void stall_at(const char* call) {
    if (stalled_ || call_ != call) return;
    stalled_ = true;
    char c = 'x';
    if (::write(here_fd_, &c, 1) != 1 || ::read(go_fd_, &c, 1) != 1) ::_exit(120);
  }

  std::string call_;
  int here_fd_;
  int go_fd_;
  bool stalled_ = false;
};

struct HeldCase {
  const char* name;
  int signal;
  const char* call;  ///< where the finish waits
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldSignals : public testing::TestWithParam<HeldCase> {};

// The program runs in a child process, with its signals handled as in the
// real program; the test sends the signal while the finish waits.
TEST_P(HeldSignals, TheFinishRunsToItsEnd) {
  const HeldCase& c = GetParam();
  orvi_test::TempDir dir;
  orvi_test::make_tree(dir.path(), {{"letter.txt", "Dear John\r\n"}});
  int here[2], go[2];
  ASSERT_EQ(::pipe(here), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(here[0]);
    ::close(go[1]);
    ::signal(c.signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(121);
    StallingFileSystem fs(c.call, here[1], go[0]);
    orvi_test::ScriptedKeyboard keys(orvi_test::esc("IMy $$EX$$"));
    orvi_test::CapturedOutput console;
    // The real signals; the terminal, if the tests run at one, is left alone.
    orvi::PosixHost host(-1);
    const orvi::Platform platform{fs, keys, console, host};
    ::_exit(orvi::orvi_main({"orvi", "letter.txt"}, platform));
  }
  ::close(here[1]);
  ::close(go[0]);
  char c_here = 0;
  ASSERT_EQ(::read(here[0], &c_here, 1), 1) << "the finish never reached " << c.call;
  ASSERT_EQ(::kill(pid, c.signal), 0);
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  int raw = 0;
  ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
  ::close(here[0]);
  ::close(go[1]);
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  const orvi_test::FileTree after = {{"letter.txt", "My Dear John\r\n"},
                                     {"letter.bak", "Dear John\r\n"}};
  EXPECT_EQ(orvi_test::read_tree(dir.path()), after);
}

INSTANTIATE_TEST_SUITE_P(App, HeldSignals,
                         testing::Values(HeldCase{"SigtermInSync", SIGTERM, "sync"},
                                         HeldCase{"SigintInSync", SIGINT, "sync"},
                                         HeldCase{"SighupInSync", SIGHUP, "sync"},
                                         HeldCase{"SigquitInSync", SIGQUIT, "sync"},
                                         HeldCase{"SigtermInRename", SIGTERM, "rename"},
                                         HeldCase{"SigintInRename", SIGINT, "rename"},
                                         HeldCase{"SighupInRename", SIGHUP, "rename"},
                                         HeldCase{"Sigusr1InRename", SIGUSR1, "rename"}),
                         orvi_test::CaseName());

}  // namespace
