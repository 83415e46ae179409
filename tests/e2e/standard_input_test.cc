// Keys from a standard input shared with others: one set non-blocking by
// the shell, and one script that several edits read in turn.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "e2e/e2e_util.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_e2e::kBanner;
using orvi_e2e::kLetter;
using orvi_e2e::same_files;
using orvi_test::esc;

// The O_NONBLOCK flag of the program's descriptor 0, from /proc.
bool input_is_nonblocking(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/fdinfo/0");
  std::string key;
  std::string value;
  while (in >> key >> value) {
    if (key == "flags:") return (std::stol(value, nullptr, 8) & 04000) != 0;
  }
  return false;
}

// A non-blocking standard input with no key yet is waited on, not taken
// for the end of the input; its flag, shared with the shell, stays set.
TEST(NonBlockingInput, IsWaitedOnAndKeepsItsFlag) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("letter.txt"), kLetter);
  orvi_test::PipeOptions options;
  options.nonblocking_input = true;
  orvi_test::PipeSession session({orvi_test::orvi_binary(), "letter.txt"}, dir.path(), options);
  ASSERT_TRUE(orvi_test::wait_until([&] { return session.console_so_far() == kBanner + "*"; }));
  session.send(esc("IX$$"));
  ASSERT_TRUE(orvi_test::wait_until(
      [&] { return session.console_so_far() == kBanner + "*IX$$\n*"; }, 20000))
      << session.console_so_far();
  EXPECT_TRUE(input_is_nonblocking(session.pid()));
  session.send(esc("EX$$"));
  orvi_e2e::expect_x_put_before_the_letter(session.wait_exit(), dir.path());
}

struct SharedScript {
  const char* name;
  const char* command;  // run by sh -c, with the editor as $0
};

void PrintTo(const SharedScript& s, std::ostream* os) { *os << s.name; }

class SharedScripts : public testing::TestWithParam<SharedScript> {};

// Two edits that read one script in turn each take their own keys: the
// first takes none beyond its EX, from a pipe as from a file, though the
// whole script is there to be read at once.
TEST_P(SharedScripts, GiveEachEditItsOwnKeys) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("a.txt"), "a\r\n");
  orvi_test::write_file(dir.file("b.txt"), "b\r\n");
  const std::string script = esc("IA$$EX$$IB$$EX$$");
  orvi_test::write_file(dir.file("script"), script);
  const auto r = orvi_test::run_piped(
      {"/bin/sh", "-c", GetParam().command, orvi_test::orvi_binary()}, script, dir.path());
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, kBanner + "*IA$$\n*EX$$\n[Eof]\n" + kBanner + "*IB$$\n*EX$$\n[Eof]\n");
  const std::map<std::string, std::string> after = {{"a.txt", "Aa\r\n"},
                                                    {"a.bak", "a\r\n"},
                                                    {"b.txt", "Bb\r\n"},
                                                    {"b.bak", "b\r\n"},
                                                    {"script", script}};
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

INSTANTIATE_TEST_SUITE_P(StandardInput, SharedScripts,
                         testing::Values(SharedScript{"Pipe", "\"$0\" a.txt && \"$0\" b.txt"},
                                         SharedScript{
                                             "File", "{ \"$0\" a.txt && \"$0\" b.txt; } < script"}),
                         orvi_test::CaseName());

struct FirstEnd {
  const char* name;
  int signal;             // that ends the first edit, or 0 for its EX
  std::string first_end;  // the first edit's keys after its A
  bool output_stays;      // out.txt is there after the first edit
  std::string output;     // and holds this
};

void PrintTo(const FirstEnd& e, std::ostream* os) { *os << e.name; }

class ScriptAfterASignal : public testing::TestWithParam<FirstEnd> {};

// A script file read by two edits in turn, the first ended by a signal
// while its A waits for its input (a FIFO): whatever the signal, a fault
// included, the second edit gets exactly its own keys. The first edit's
// keys are more than a read of the script takes at once.
TEST_P(ScriptAfterASignal, LeavesTheNextEditItsKeys) {
  const FirstEnd& e = GetParam();
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("b.txt"), "b\r\n");
  ASSERT_EQ(::mkfifo(dir.file("in.fifo").c_str(), 0600), 0);
  std::string first;
  while (first.size() < 70000) first += "0L$$";
  const std::string script = esc(first + "IA$$A$$" + e.first_end + "IB$$EX$$");
  orvi_test::write_file(dir.file("script"), script);
  const std::string command =
      "{ sh -c 'echo $$ > first.pid; exec \"$0\" out.txt=in.fifo' \"$0\"; echo $? > first.status; "
      "\"$0\" b.txt; } < script";
  orvi_test::PipeSession session({"/bin/sh", "-c", command, orvi_test::orvi_binary()}, dir.path());
  const int writer = ::open(dir.file("in.fifo").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "first\f", 6), 6);
  ASSERT_TRUE(orvi_test::wait_until(
      [&] { return orvi_test::ends_with(session.console_so_far(), "*IA$$\n*A$$\n"); }));
  const pid_t pid = std::stoi(orvi_test::read_file(dir.file("first.pid")));
  ASSERT_TRUE(orvi_test::wait_until_blocked(pid, SYS_read, -1));
  if (e.signal != 0) {
    ASSERT_EQ(::kill(pid, e.signal), 0);
  } else {
    ASSERT_EQ(::write(writer, "second", 6), 6);
  }
  ::close(writer);
  const auto r = session.wait_exit();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(orvi_test::read_file(dir.file("first.status")),
            std::to_string(e.signal != 0 ? 128 + e.signal : 0) + "\n");
  EXPECT_TRUE(orvi_test::ends_with(r.console, kBanner + "*IB$$\n*EX$$\n[Eof]\n")) << r.console;
  std::map<std::string, std::string> after = {
      {"b.txt", "Bb\r\n"},
      {"b.bak", "b\r\n"},
      {"script", script},
      {"in.fifo", "(fifo)"},
      {"first.pid", orvi_test::read_file(dir.file("first.pid"))},
      {"first.status", orvi_test::read_file(dir.file("first.status"))}};
  if (e.output_stays) after["out.txt"] = e.output;
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()), after));
}

INSTANTIATE_TEST_SUITE_P(StandardInput, ScriptAfterASignal,
                         testing::Values(FirstEnd{"Ex", 0, "EX$$", true, "Afirst\fsecond"},
                                         FirstEnd{"Sigterm", SIGTERM, "", false, ""},
                                         FirstEnd{"Sigint", SIGINT, "", false, ""},
                                         FirstEnd{"Sigquit", SIGQUIT, "", false, ""},
                                         FirstEnd{"Sighup", SIGHUP, "", true, "Afirst\f"},
                                         FirstEnd{"Sigsegv", SIGSEGV, "", true, ""},
                                         FirstEnd{"Sigbus", SIGBUS, "", true, ""}),
                         orvi_test::CaseName());

}  // namespace
