// The finish runs to its end with the signals held: a signal that comes
// while the finish waits on the disk (in the output's sync, or in the
// rename) is held until the program has exited. The file is replaced, its
// old text kept as the backup, and the status is the finish's own. At the
// start, the signals are held while the output is made.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/stalled_run.h"
#include "support/temp_dir.h"

namespace {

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
  const orvi_test::StalledRun run =
      orvi_test::run_stalled({"orvi", "letter.txt"}, "IMy $$EX$$", dir.path(), c.call, {1},
                             [&](pid_t pid, int) { ASSERT_EQ(::kill(pid, c.signal), 0); });
  ASSERT_EQ(run.stalls, 1) << "the finish never reached " << c.call;
  const int raw = run.raw_status;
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
                                         HeldCase{"SigtermInRename", SIGTERM, "rename_at"},
                                         HeldCase{"SigintInRename", SIGINT, "rename_at"},
                                         HeldCase{"SighupInRename", SIGHUP, "rename_at"},
                                         HeldCase{"Sigusr1InRename", SIGUSR1, "rename_at"}),
                         orvi_test::CaseName());

}  // namespace

namespace {

// The signals are held from before the output is made until the handler
// that deletes it is in place: a SIGTERM that comes right after the .tmp
// was created (here, while it is being locked and taken) leaves no .tmp,
// and ends the program by the signal.
TEST(HeldSignals, ASignalWhileTheOutputIsMadeLeavesNoOutput) {
  orvi_test::TempDir dir;
  orvi_test::make_tree(dir.path(), {{"letter.txt", "Dear John\r\n"}});
  const orvi_test::StalledRun run =
      orvi_test::run_stalled({"orvi", "letter.txt"}, "IMy $$EX$$", dir.path(), "duplicate", {1},
                             [&](pid_t pid, int) { ASSERT_EQ(::kill(pid, SIGTERM), 0); });
  ASSERT_EQ(run.stalls, 1);
  ASSERT_TRUE(WIFSIGNALED(run.raw_status)) << run.raw_status;
  EXPECT_EQ(WTERMSIG(run.raw_status), SIGTERM);
  const orvi_test::FileTree after = {{"letter.txt", "Dear John\r\n"}};
  EXPECT_EQ(orvi_test::read_tree(dir.path()), after);
}

}  // namespace
