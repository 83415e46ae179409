// Line ends of Linux text, end to end: the delete-lines idiom gives what a
// line-oriented stream editor gives, on LF and on CR LF files of several
// pages, and typed line ends go into an LF file as LF.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_e2e::kBanner;
using orvi_e2e::same_files;
using orvi_e2e::same_text;
using orvi_test::esc;

// Lines of words, some of them holding the needle in either case, each
// ended by `line_end`, the last one by nothing: about 250 KB, several
// pages. Beside ASCII the words hold UTF-8 characters (some with the bytes
// 141 and 138), which are no line ends, and no CR of their own.
std::string lines_of_words(const std::string& line_end, std::uint32_t seed) {
  const std::vector<std::string> words = {"alpha",        "needle",   "NeEdLe", "needl",
                                          "nee dle",      "hay",      "stack",  "\xc3\xa9t\xc3\xa9",
                                          "\xe5\x8a\xa8", "\xc7\x8d", "tab\t",  "NEEDLES"};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < 250000) {
    const int n = static_cast<int>(random() % 12);
    for (int i = 0; i < n; ++i) text += words[random() % words.size()] + " ";
    text += line_end;
  }
  text += "last needle line without an end";
  return text;
}

struct DeleteLinesCase {
  const char* name;
  std::string line_end;
};

void PrintTo(const DeleteLinesCase& c, std::ostream* os) { *os << c.name; }

class DeleteLines : public testing::TestWithParam<DeleteLinesCase> {};

TEST_P(DeleteLines, GivesWhatSedGives) {
  const std::string text = lines_of_words(GetParam().line_end, 11);
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("words.txt"), text);
  const auto sed = orvi_test::run_piped({"/bin/sh", "-c", "LC_ALL=C exec sed /needle/Id words.txt"},
                                        "", dir.path());
  ASSERT_EQ(sed.status, 0);
  ASSERT_LT(sed.output.size(), text.size());
  const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), "words.txt"},
                                      esc("<Nneedle$0LK>$$EX$$"), dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console,
            kBanner + "*<Nneedle$0LK>$$\n[Eof]\n?SRH, Search failure 'needle'\n\a" + "*EX$$\n");
  EXPECT_TRUE(same_text(orvi_test::read_file(dir.file("words.txt")), sed.output));
  EXPECT_TRUE(same_text(orvi_test::read_file(dir.file("words.bak")), text));
}

INSTANTIATE_TEST_SUITE_P(Files, DeleteLines,
                         testing::Values(DeleteLinesCase{"Lf", "\n"},
                                         DeleteLinesCase{"CrLf", "\r\n"}),
                         orvi_test::CaseName());

struct TypedCase {
  const char* name;
  std::string file;
  std::string script;      // "$" stands for ESC, "\r" is Enter
  std::string transcript;  // after the banner
  std::string file_after;
  int status = 0;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedLineEnds : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedLineEnds, GoInInTheFilesStyle) {
  const TypedCase& c = GetParam();
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("notes.txt"), c.file);
  const auto r =
      orvi_test::run_piped({orvi_test::orvi_binary(), "notes.txt"}, esc(c.script), dir.path());
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.console, kBanner + c.transcript);
  EXPECT_TRUE(same_files(orvi_test::read_tree(dir.path()),
                         {{"notes.txt", c.file_after}, {"notes.bak", c.file}}));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, TypedLineEnds,
    testing::Values(TypedCase{"EnterInAnLfFile", "one\ntwo\n", "LInew\rline\r$$EX$$",
                              "*LInew\nline\n$$\n*EX$$\n[Eof]\n", "one\nnew\nline\ntwo\n"},
                    TypedCase{"EnterInACrLfFile", "one\r\ntwo\r\n", "LInew\r$$EX$$",
                              "*LInew\n$$\n*EX$$\n[Eof]\n", "one\r\nnew\r\ntwo\r\n"},
                    TypedCase{"EnterInACrOnlyFile", "one\rtwo\r", "LInew\r$$EX$$",
                              "*LInew\n$$\n*EX$$\n[Eof]\n", "one\rnew\r\ntwo\r"},
                    TypedCase{"EnterInAnEmptyFile", "", "Ione\rtwo\r$$EX$$",
                              "*Ione\ntwo\n$$\n*EX$$\n[Eof]\n", "one\ntwo\n"},
                    TypedCase{"SearchForALineEndInAnLfFile", "one\ntwo\n", "Sone\r$Ix$$EX$$",
                              "*Sone\n$Ix$$\n*EX$$\n[Eof]\n", "one\nxtwo\n"},
                    TypedCase{"JoinLinesInAnLfFile", "one\ntwo\nthree\n", "2FS\r$ $$EX$$",
                              "*2FS\n$ $$\n*EX$$\n[Eof]\n", "one two three\n"},
                    TypedCase{"ATypedLineEndNeverMatchesCrLfInAnLfFile", "a\nb\r\nc\n",
                              "FSb\r$B$$EX$$",
                              "*FSb\n$B$$\n?SRH, Search failure 'b\n'\n\a*EX$$\n[Eof]\n",
                              "a\nb\r\nc\n", 2}),
    orvi_test::CaseName());

}  // namespace
