// --help and --version, and the one version that the build gives the
// banner, --version and the manual page.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/version.h"
#include "support/file_tree.h"
#include "support/process.h"
#include "support/strings.h"
#include "support/temp_dir.h"

namespace {

// The version as CMake's project() gives it to the tests.
const std::string kVersion = ORVI_PROJECT_VERSION;

std::string expected_banner() {
  char minor[8];
  std::snprintf(minor, sizeof minor, "%02d", ORVI_PROJECT_VERSION_MINOR);
  return "ORVI ver X" + std::to_string(ORVI_PROJECT_VERSION_MAJOR) + "." + minor + "\n";
}

TEST(Information, VersionIsTheNameAndTheFullVersionFromTheBuild) {
  orvi_test::TempDir dir;
  const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), "--version"}, "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "orvi " + kVersion + "\n");
  EXPECT_EQ(r.console, "");
  EXPECT_TRUE(orvi_test::read_tree(dir.path()).empty());
}

TEST(Information, HelpNamesBothFormsAndTheManualInShortLines) {
  orvi_test::TempDir dir;
  const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), "--help"}, "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, "");
  EXPECT_TRUE(orvi_test::read_tree(dir.path()).empty());
  const auto lines = orvi_test::lines_of(r.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Usage: orvi FILE");
  for (const char* part :
       {"orvi OUTFILE=INFILE", ".tmp", ".bak", "man orvi", "man -l build/man/orvi.1", "2 done"}) {
    EXPECT_NE(r.output.find(part), std::string::npos) << part;
  }
  EXPECT_LE(lines.size(), 20u);
  for (const auto& line : lines) EXPECT_LE(line.size(), 72u) << line;
}

// Standard output that cannot be written: status 1, still nothing on the
// error stream.
TEST(Information, UnwritableStandardOutputGivesStatusOne) {
  for (const char* option : {"--help", "--version"}) {
    orvi_test::TempDir dir;
    const auto r = orvi_test::run_piped(
        {"/bin/sh", "-c", "exec \"$0\" \"$1\" >/dev/full", orvi_test::orvi_binary(), option}, "",
        dir.path());
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_EQ(r.console, "") << option;
  }
}

// Anything but the exact option alone is a file name or a second argument:
// the banner and a start-up error on the error stream, nothing on standard
// output.
TEST(Information, OnlyTheExactOptionAloneIsAnOption) {
  struct Case {
    std::vector<std::string> args;
    std::string message_start;
  };
  const std::string not_found = "?FNF, File not found '";
  const std::vector<Case> cases = {
      {{"./--help"}, not_found},
      {{"--HELP"}, not_found},
      {{"--Version"}, not_found},
      {{"--version="}, not_found},
      {{"--help", "--version"}, "? What does '--VERSION' mean ?\n\a"},
      {{"notes.txt", "--help"}, "? What does '--HELP' mean ?\n\a"},
  };
  for (const auto& c : cases) {
    orvi_test::TempDir dir;
    std::vector<std::string> args = {orvi_test::orvi_binary()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = orvi_test::run_piped(args, "", dir.path());
    EXPECT_EQ(r.status, 1) << c.args[0];
    const std::string start = expected_banner() + c.message_start;
    EXPECT_EQ(r.console.substr(0, start.size()), start) << c.args[0];
    EXPECT_EQ(r.output, "") << c.args[0];
  }
}

TEST(Information, BannerIsTheMajorVersionAndTheMinorAsTwoDigits) {
  EXPECT_EQ(std::string(orvi::BANNER), expected_banner());
  EXPECT_EQ(std::string(orvi::VERSION), kVersion);
  orvi_test::TempDir dir;
  const auto r = orvi_test::run_piped({orvi_test::orvi_binary()}, "", dir.path());
  EXPECT_EQ(r.console.substr(0, expected_banner().size()), expected_banner());
}

// The manual page is made from its source by the build: its footer shows
// the full version and every banner it quotes is the program's.
TEST(Information, ManualPageCarriesTheBuildsVersion) {
  const std::string page = orvi_test::read_file(ORVI_MANUAL_PAGE);
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page.find("\n.TH ORVI 1 "), std::string::npos);
  EXPECT_NE(page.find(" \"ORVI " + kVersion + "\" "), std::string::npos);
  EXPECT_EQ(page.find('@'), std::string::npos);
  const std::string banner = expected_banner().substr(0, expected_banner().size() - 1);
  int quoted = 0;
  for (std::size_t at = page.find("ORVI ver X"); at != std::string::npos;
       at = page.find("ORVI ver X", at + 1)) {
    EXPECT_EQ(page.compare(at, banner.size(), banner), 0) << page.substr(at, 20);
    ++quoted;
  }
  EXPECT_GT(quoted, 0);
}

}  // namespace
