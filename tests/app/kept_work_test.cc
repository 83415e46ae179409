// A hang-up keeps the work. The program runs in a child process with its
// real signals, and the signals come at a read of the input, in the middle
// of an N through the whole file: the hang-up is acted on at the next page,
// the output completed as EX would, renamed to a.txt.hup and the program
// ended by the signal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <functional>
#include <string>

#include "core/version.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/stalled_run.h"
#include "support/strings.h"
#include "support/temp_dir.h"

namespace {

// Six reads of the input's 256 KB blocks, with a form feed after every
// 40th line, so that an N writes many pages.
std::string long_text() {
  std::string text;
  for (int line = 0; text.size() < 1500000; ++line) {
    text += "line " + std::to_string(line) + " of a file that N goes through\r\n";
    if (line % 40 == 39) text += '\f';
  }
  return text;
}

struct KeptCase {
  const char* name;
  std::vector<int> signals;  ///< sent at the input's third read, fifth, ...
  std::function<void(orvi_test::FaultFileSystem&)> setup;
  orvi_test::FileTree before;  ///< files beside a.txt at the start
  int ends_by;                 ///< the signal the program ends by
  std::string kept;            ///< the .hup made, "" for none
  bool partial_left;           ///< the partial output stays as a.tmp
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class KeptWork : public testing::TestWithParam<KeptCase> {};

TEST_P(KeptWork, InTheMiddleOfAnN) {
  const KeptCase& c = GetParam();
  const std::string text = long_text();
  orvi_test::TempDir dir;
  orvi_test::FileTree files = c.before;
  files["a.txt"] = text;
  orvi_test::make_tree(dir.path(), files);
  std::vector<long> reads;
  for (std::size_t i = 0; i < c.signals.size(); ++i) reads.push_back(3 + 2 * static_cast<long>(i));
  const orvi_test::StalledRun run = orvi_test::run_stalled(
      {"orvi", "a.txt"}, "IX$$NNOT IN THE FILE$$EX$$", dir.path(), "read", reads,
      [&](pid_t pid, int i) { ASSERT_EQ(::kill(pid, c.signals[i]), 0); }, c.setup);
  EXPECT_EQ(run.stalls, static_cast<int>(c.signals.size()));
  ASSERT_TRUE(WIFSIGNALED(run.raw_status)) << run.raw_status;
  EXPECT_EQ(WTERMSIG(run.raw_status), c.ends_by);

  orvi_test::FileTree after = orvi_test::read_tree(dir.path());
  EXPECT_EQ(after["a.txt"], text) << "the input is untouched";
  EXPECT_EQ(after.count("a.bak"), 0u);
  const std::string shown = "[Output kept as '" + c.kept + "']\n";
  EXPECT_TRUE(orvi_test::starts_with(
      run.console, std::string(orvi::BANNER) + "*IX$$\n*NNOT IN THE FILE$$\n[Page]\n"))
      << "the hang-up came in the middle of the N";
  EXPECT_EQ(run.console.find("[Eof]"), std::string::npos);
  EXPECT_EQ(run.console.find("?SRH"), std::string::npos);
  if (!c.kept.empty()) {
    EXPECT_TRUE(orvi_test::ends_with(run.console, "[Page]\n" + shown)) << run.console;
    EXPECT_TRUE(after[c.kept] == "X" + text) << "the kept text is the whole edited text";
    EXPECT_EQ(orvi_test::file_mode(dir.file(c.kept)), 0600);
  } else {
    EXPECT_EQ(run.console.find("[Output kept"), std::string::npos);
  }
  EXPECT_EQ(after.count("a.tmp"), c.partial_left ? 1u : 0u);
  if (c.partial_left) {
    EXPECT_LE(after["a.tmp"].size(), text.size() + 1);
    EXPECT_EQ(after["a.tmp"].compare(0, 5, "Xline"), 0);
  }
  after.erase("a.txt");
  after.erase("a.tmp");
  after.erase(c.kept);
  for (const auto& entry : c.before) after.erase(entry.first);
  EXPECT_TRUE(after.empty()) << "nothing else is made";
}

INSTANTIATE_TEST_SUITE_P(
    App, KeptWork,
    testing::Values(
        KeptCase{"Sighup", {SIGHUP}, nullptr, {}, SIGHUP, "a.txt.hup", false},
        KeptCase{"HupNameTaken",
                 {SIGHUP},
                 nullptr,
                 {{"a.txt.hup", "old\r\n"}, {"a.txt.hup.1", "older\r\n"}},
                 SIGHUP,
                 "a.txt.hup.2",
                 false},
        // Further hang-ups change nothing; any other signal stops the
        // completion and deletes nothing.
        KeptCase{"SecondSighup", {SIGHUP, SIGHUP}, nullptr, {}, SIGHUP, "a.txt.hup", false},
        KeptCase{"SigtermWhileKeeping", {SIGHUP, SIGTERM}, nullptr, {}, SIGTERM, "", true},
        KeptCase{"Sigusr1WhileKeeping", {SIGHUP, SIGUSR1}, nullptr, {}, SIGUSR1, "", true},
        // A completion that fails leaves the partial output and prints
        // nothing; the program still ends by the signal.
        KeptCase{"WriteFails",
                 {SIGHUP},
                 [](orvi_test::FaultFileSystem& fs) {
                   fs.fail_call("write", 3, orvi_test::FaultFileSystem::Failing::from_then_on);
                 },
                 {},
                 SIGHUP,
                 "",
                 true},
        KeptCase{"ReadFails",
                 {SIGHUP},
                 [](orvi_test::FaultFileSystem& fs) { fs.fail_call("read", 5); },
                 {},
                 SIGHUP,
                 "",
                 true},
        KeptCase{"RenameFails",
                 {SIGHUP},
                 [](orvi_test::FaultFileSystem& fs) {
                   fs.fail_call("rename_new_at", 1, orvi_test::FaultFileSystem::Failing::once,
                                ENOSPC);
                 },
                 {},
                 SIGHUP,
                 "",
                 true}),
    orvi_test::CaseName());

}  // namespace
