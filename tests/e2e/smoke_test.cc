/*
 * Runs the editor end to end, first with a whole script through a pipe, checking the files it
 * leaves, then key by key on a pseudo-terminal, checking the change in settings at exit.
 */
#include <gtest/gtest.h>

#include "core/version.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_test::esc;

TEST(Smoke, ScriptedEditReplacesTheFileAndKeepsTheBackup) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("letter.txt"), "Dear John,\r\nbye\r\n");
  // The search stops just after "Dear", so -4D deletes those four characters and the insert puts
  // "My dear" in front of " John,".
  const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), "letter.txt"},
                                      esc("SDear$-4DIMy dear$$EX$$"), dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, std::string(orvi::BANNER) + "*SDear$-4DIMy dear$$\n*EX$$\n[Eof]\n");
  EXPECT_EQ(orvi_test::read_file(dir.file("letter.txt")), "My dear John,\r\nbye\r\n");
  EXPECT_EQ(orvi_test::read_file(dir.file("letter.bak")), "Dear John,\r\nbye\r\n");
  EXPECT_FALSE(orvi_test::file_exists(dir.file("letter.tmp")));
}

TEST(Smoke, TerminalSessionEchoesAndRestoresTheTerminal) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("a.txt"), "abc\r\n");
  orvi_test::PtySession pty({orvi_test::orvi_binary(), "a.txt"}, dir.path());
  ASSERT_TRUE(pty.wait_for("*"));
  // Read only once the prompt is out, when the editor's own settings are in force; read sooner,
  // they could equal the restored ones and the last check would fail.
  const std::string before = pty.terminal_settings();
  pty.send("HT\x1b\x1b");
  ASSERT_TRUE(pty.wait_for("abc\r\n*"));
  pty.send("EX\x1b\x1b");
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("[Eof]"), std::string::npos);
  EXPECT_NE(before, pty.terminal_settings());  // raw while it ran ...
}

}  // namespace
