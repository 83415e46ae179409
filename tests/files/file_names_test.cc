/*
 * Checks how a typed file argument turns into the names that messages show, the file that is
 * opened, and the output and backup beside it. The first tests call the naming functions directly,
 * with tables of arguments and results or with a stub that plays the file system's answers. The
 * parameterised suite at the end then runs the whole program, one temporary directory per row, and
 * compares exit status, transcript and the files left behind. The rows hold names that differ only
 * in case, so the temporary directory must be on a file system that tells case apart.
 */
#include "files/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/version.h"
#include "support/case_name.h"
#include "support/editor_harness.h"
#include "support/file_tree.h"
#include "support/temp_dir.h"

namespace {

// ---------------------------------------------------------------------------
// The names that messages show.

struct ShownCase {
  std::string argument;
  // The shown name keeps a final dot when there is no extension: "letter" gives "LETTER.".
  std::string input_name;
  std::string output_name;
};

// The limit of four counts the dot, so "f.text" is cut to "F.TEX". As directories are not split
// off first, "../letter" divides at its second dot: the stem is "." and the extension "./le",
// which gives "../LE", and the output name is that stem plus ".TMP", hence "..TMP".
TEST(ShownNames, AreBuiltInCapitalsWithAnExtensionOfAtMostFourCharacters) {
  // Only the extension is cut; a stem of 200 characters must come out whole.
  const std::string long_name(200, 'a');
  const std::string long_shown(200, 'A');
  const std::vector<ShownCase> cases = {
      {"letter.txt", "LETTER.TXT", "LETTER.TMP"},
      {"letter", "LETTER.", "LETTER.TMP"},
      {"a.b.c", "A.B.C", "A.B.TMP"},
      {"f.text", "F.TEX", "F.TMP"},
      {"LeTTer.TxT", "LETTER.TXT", "LETTER.TMP"},
      // The last dot is looked for in the whole argument.
      {"../letter", "../LE", "..TMP"},
      {"dir.d/file", "DIR.D/F", "DIR.TMP"},
      {".profile", ".PRO", ".TMP"},
      {"notes.", "NOTES.", "NOTES.TMP"},
      // Only the letters a-z change.
      {"x_y-1\xe9.t\xfft", "X_Y-1\xe9.T\xffT", "X_Y-1\xe9.TMP"},
      {long_name + ".txt", long_shown + ".TXT", long_shown + ".TMP"},
      {"", ".", ".TMP"},
  };
  for (const ShownCase& c : cases) {
    const orvi::ShownNames names = orvi::build_shown_names(c.argument);
    EXPECT_FALSE(names.output_given) << c.argument;
    // The typed spelling is kept beside the shown one, because the search for the input takes
    // both.
    EXPECT_EQ(names.input_text, c.argument);
    EXPECT_EQ(names.input_name, c.input_name) << c.argument;
    EXPECT_EQ(names.output_name, c.output_name) << c.argument;
  }
}

// With "=" the output name comes from its own side by the same rules as the input, so
// "new=old.txt" shows "NEW." and not "NEW.TMP". An empty side is accepted here and shows as a
// single dot.
TEST(ShownNames, EqualsFormBuildsEachSideOnItsOwn) {
  struct EqualsCase {
    std::string argument, output_text, input_text, output_name, input_name;
  };
  const std::vector<EqualsCase> cases = {
      {"new.doc=old.txt", "new.doc", "old.txt", "NEW.DOC", "OLD.TXT"},
      {"new=old.txt", "new", "old.txt", "NEW.", "OLD.TXT"},
      {"out.text=in", "out.text", "in", "OUT.TEX", "IN."},
      // The first "=" divides the argument.
      {"a=b=c", "a", "b=c", "A.", "B=C."},
      {"=in.txt", "", "in.txt", ".", "IN.TXT"},
  };
  for (const EqualsCase& c : cases) {
    const orvi::ShownNames names = orvi::build_shown_names(c.argument);
    EXPECT_TRUE(names.output_given) << c.argument;
    EXPECT_EQ(names.output_text, c.output_text) << c.argument;
    EXPECT_EQ(names.input_text, c.input_text) << c.argument;
    EXPECT_EQ(names.output_name, c.output_name) << c.argument;
    EXPECT_EQ(names.input_name, c.input_name) << c.argument;
  }
}

// ---------------------------------------------------------------------------
// The output and backup beside the input as found.

TEST(SiblingName, ReplacesTheExtensionOfTheLastComponent) {
  struct SiblingCase {
    std::string path, tmp, bak;
  };
  // Unlike the shown names, these look for the dot in the last component only, so "dir.d/file"
  // gains an extension instead of losing "d/file". A leading dot starts no extension, and a long
  // one such as ".json" is replaced whole. The new extension is small unless the last component
  // has a capital: "Letter.txt" gives "Letter.TMP", while the capital in "Dir/file.txt" has no
  // effect.
  const std::vector<SiblingCase> cases = {
      {"notes.txt", "notes.tmp", "notes.bak"},
      {"LETTER.TXT", "LETTER.TMP", "LETTER.BAK"},
      {"Letter.txt", "Letter.TMP", "Letter.BAK"},
      {"Dir/file.txt", "Dir/file.tmp", "Dir/file.bak"},
      {"../notes", "../notes.tmp", "../notes.bak"},
      {".profile", ".profile.tmp", ".profile.bak"},
      {"home/.profile", "home/.profile.tmp", "home/.profile.bak"},
      {"dir.d/file", "dir.d/file.tmp", "dir.d/file.bak"},
      {"a.b.c", "a.b.tmp", "a.b.bak"},
      {"config.json", "config.tmp", "config.bak"},
      {"notes.", "notes.tmp", "notes.bak"},
      {"letter", "letter.tmp", "letter.bak"},
  };
  for (const SiblingCase& c : cases) {
    // The extension is passed in capitals even where small letters are expected; choosing the case
    // is the function's work.
    EXPECT_EQ(orvi::sibling_name(c.path, "TMP"), c.tmp) << c.path;
    EXPECT_EQ(orvi::sibling_name(c.path, "BAK"), c.bak) << c.path;
  }
}

// ---------------------------------------------------------------------------
// The first free numbered name, for what is set aside.

TEST(FirstFreeName, TriesTheNumberedNamesFromTheFirstWhileTheyAreTaken) {
  std::vector<std::string> tried;
  // The stub stands for creating a file and returns an errno value. It records the name before it
  // counts, so calls one and two answer EEXIST and call three answers 0.
  const auto make = [&tried](const std::string& name) {
    tried.push_back(name);
    return tried.size() < 3 ? EEXIST : 0;
  };
  std::string name;
  EXPECT_EQ(orvi::first_free_name("notes.tmp", 1, make, &name), 0);
  // The name handed back is the one that was made, not the next to try.
  EXPECT_EQ(name, "notes.tmp.3");
  EXPECT_EQ(tried, (std::vector<std::string>{"notes.tmp.1", "notes.tmp.2", "notes.tmp.3"}));
}

TEST(FirstFreeName, NumberZeroIsTheStemItselfAndAnotherErrorStopsTheTries) {
  std::vector<std::string> tried;
  // The first call finds the stem taken, the second fails with EACCES. Only EEXIST may lead to
  // another try; going on after other errors could loop without end.
  const auto make = [&tried](const std::string& name) {
    tried.push_back(name);
    return tried.size() < 2 ? EEXIST : EACCES;
  };
  std::string name;
  EXPECT_EQ(orvi::first_free_name("notes.hup", 0, make, &name), EACCES);
  // After a failure the name is still set, to the one that the error belongs to.
  EXPECT_EQ(name, "notes.hup.1");
  EXPECT_EQ(tried, (std::vector<std::string>{"notes.hup", "notes.hup.1"}));
}

// In the plain form only a regular file counts as an input: a FIFO named
// as typed does not hide the regular file whose name differs only in case.
TEST(FindInput, AFifoAsTypedDoesNotHideARegularFileOfAnotherCase) {
  orvi_test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("notes").c_str(), 0600), 0);
  orvi_test::write_file(dir.file("NOTES"), "old");
  // The shown name puts the whole path in capitals, directories included, so where the temporary
  // path has small letters it does not lead to NOTES. The file is then found by ignoring case in
  // the last component alone.
  const orvi::ShownNames names = orvi::build_shown_names(dir.file("notes"));
  std::string found;
  orvi::Reason why;
  EXPECT_TRUE(orvi::find_input(orvi::posix_file_system(), names.input_text, names.input_name,
                               orvi::InputKinds::regular, &found, &why));
  EXPECT_EQ(found, dir.file("NOTES"));
}

// ---------------------------------------------------------------------------
// Typed arguments against the files present: the whole program runs in a
// temporary directory, inserts "new " at the start and ends with EX.

using Tree = orvi_test::FileTree;

// One row of the table for the whole program. A key ending in a slash is a directory. Both trees
// are complete lists, so a temporary output left behind or a backup too many fails the row.
struct ArgumentCase {
  const char* name;
  Tree before;
  std::string argument;
  std::string message;  ///< "" for an edit that runs; else the start-up message
  Tree after;
  // Rows that type "../" run in "sub", which keeps the parent directory inside the temporary one.
  std::string cwd = "";  ///< where the program runs, below the temporary directory
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ArgumentCase. Failures then show the row's name.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

// Files to be edited hold "old"; "one", "two" and "stale" mark files that must not be touched.
const std::string kEdited = "new old";

// The rows together fix the order of the search: the name as typed, the shown name, that name
// without its final dot, then a match ignoring case, which counts only if it is the single one.
// For "letter" beside LETTER and Letter, "LETTER." is missing but "LETTER" exists, so it wins
// before the two matches could be ambiguous. Case is ignored in the last component only.
std::vector<ArgumentCase> argument_cases() {
  // With ".txt" this makes 204 bytes, above 128 but within the usual limit of 255 for one
  // component.
  const std::string long_name(200, 'a');
  // Over the usual limit of 255 bytes, so the system answers "File name too long" instead of
  // reporting a missing file.
  const std::string missing_long(300, 'b');
  return {
      {"LowerCase",
       {{"letter.txt", "old"}},
       "letter.txt",
       "",
       {{"letter.txt", kEdited}, {"letter.bak", "old"}}},
      {"FileInCapitals",
       {{"LETTER.TXT", "old"}},
       "letter.txt",
       "",
       {{"LETTER.TXT", kEdited}, {"LETTER.BAK", "old"}}},
      {"TypedInCapitals",
       {{"letter.txt", "old"}},
       "LETTER.TXT",
       "",
       {{"letter.txt", kEdited}, {"letter.bak", "old"}}},
      {"MixedCase",
       {{"Letter.Txt", "old"}},
       "letter.txt",
       "",
       {{"Letter.Txt", kEdited}, {"Letter.BAK", "old"}}},
      {"DirectoryPart",
       {{"sub/", ""}, {"sub/notes.txt", "old"}},
       "sub/notes.txt",
       "",
       {{"sub/", ""}, {"sub/notes.txt", kEdited}, {"sub/notes.bak", "old"}}},
      {"DirectoryPartAsTypedNameIgnoringCase",
       {{"Sub/", ""}, {"Sub/Notes.txt", "old"}},
       "Sub/notes.TXT",
       "",
       {{"Sub/", ""}, {"Sub/Notes.txt", kEdited}, {"Sub/Notes.BAK", "old"}}},
      {"DirectoryPartKeepsItsCase",
       {{"sub/", ""}, {"sub/notes.txt", "old"}},
       "SUB/notes.txt",
       "?FNF, File not found 'SUB/NOTES.TXT'\n\a[No such file or directory]\n",
       {{"sub/", ""}, {"sub/notes.txt", "old"}}},
      {"LongExtension",
       {{"config.json", "old"}},
       "config.json",
       "",
       {{"config.json", kEdited}, {"config.bak", "old"}}},
      {"LongExtensionInCapitals",
       {{"config.json", "old"}},
       "CONFIG.JSON",
       "",
       {{"config.json", kEdited}, {"config.bak", "old"}}},
      {"NoExtension",
       {{"letter", "old"}},
       "letter",
       "",
       {{"letter", kEdited}, {"letter.bak", "old"}}},
      {"NoExtensionFileInCapitals",
       {{"LETTER", "old"}},
       "letter",
       "",
       {{"LETTER", kEdited}, {"LETTER.BAK", "old"}}},
      {"TypedWithFinalDotFindsNameWithout",
       {{"letter", "old"}},
       "LETTER.",
       "",
       {{"letter", kEdited}, {"letter.bak", "old"}}},
      {"NameEndingInADot",
       {{"notes.", "old"}},
       "notes.",
       "",
       {{"notes.", kEdited}, {"notes.bak", "old"}}},
      {"TwoFilesMatchIgnoringCase",
       {{"Letter.txt", "one"}, {"LETTER.txt", "two"}},
       "letter.txt",
       "?FNF, File not found 'LETTER.TXT'\n\a"
       "[No such file or directory; to start a new file: orvi 'letter.txt=/dev/null']\n",
       {{"Letter.txt", "one"}, {"LETTER.txt", "two"}}},
      {"ExactNameBeatsOthersOfAnotherCase",
       {{"letter.txt", "old"}, {"Letter.txt", "one"}, {"LETTER.txt", "two"}},
       "letter.txt",
       "",
       {{"letter.txt", kEdited},
        {"letter.bak", "old"},
        {"Letter.txt", "one"},
        {"LETTER.txt", "two"}}},
      // The shown name, and that name without its final dot, are tried
      // before any match ignoring case.
      {"ShownNameBeatsMatchesIgnoringCase",
       {{"LETTER.TXT", "old"}, {"Letter.txt", "one"}},
       "letter.txt",
       "",
       {{"LETTER.TXT", kEdited}, {"LETTER.BAK", "old"}, {"Letter.txt", "one"}}},
      {"NameWithoutFinalDotBeatsMatchesIgnoringCase",
       {{"LETTER", "old"}, {"Letter", "one"}},
       "letter",
       "",
       {{"LETTER", kEdited}, {"LETTER.BAK", "old"}, {"Letter", "one"}}},
      {"DirectoryOfTheName",
       {{"letter.txt/", ""}},
       "letter.txt",
       "?FNF, File not found 'LETTER.TXT'\n\a[Is a directory]\n",
       {{"letter.txt/", ""}}},
      {"DirectoryOfTheNameDoesNotCountAsAMatch",
       {{"letter.txt/", ""}, {"Letter.TXT", "old"}},
       "letter.txt",
       "",
       {{"letter.txt/", ""}, {"Letter.TXT", kEdited}, {"Letter.BAK", "old"}}},
      // LETTER.BAK may be the only backup of LETTER.TXT.
      {"OldBackupOfAnotherCaseIsLeftAlone",
       {{"letter.txt", "old"}, {"LETTER.BAK", "stale"}},
       "letter.txt",
       "",
       {{"letter.txt", kEdited}, {"letter.bak", "old"}, {"LETTER.BAK", "stale"}}},
      {"EditingTheBackupMakesNoBackup",
       {{"notes.bak", "old"}},
       "notes.bak",
       "",
       {{"notes.bak", kEdited}}},
      // The backup name of NOTES.bak is NOTES.BAK: another name.
      {"EditingAFileWhoseBackupNameDiffersOnlyInCase",
       {{"NOTES.bak", "old"}},
       "NOTES.bak",
       "",
       {{"NOTES.bak", kEdited}, {"NOTES.BAK", "old"}}},
      // The shown name of ../notes is ../NO; the file is found as typed.
      {"ParentDirectory",
       {{"sub/", ""}, {"notes", "old"}},
       "../notes",
       "",
       {{"sub/", ""}, {"notes", kEdited}, {"notes.bak", "old"}},
       "sub"},
      {"ParentDirectoryNotFound",
       {{"sub/", ""}},
       "../missing",
       "?FNF, File not found '../MI'\n\a"
       "[No such file or directory; to start a new file: orvi '../missing=/dev/null']\n",
       {{"sub/", ""}},
       "sub"},
      {"EqualsForm",
       {{"old.txt", "old"}},
       "new.doc=old.txt",
       "",
       {{"old.txt", "old"}, {"new.doc", kEdited}}},
      {"EqualsFormFindsInputIgnoringCaseAndCreatesOutputAsTyped",
       {{"OLD.TXT", "old"}},
       "New.Doc=old.txt",
       "",
       {{"OLD.TXT", "old"}, {"New.Doc", kEdited}}},
      {"EqualsFormInputNotFound",
       {{"old.txt", "old"}},
       "out.txt=missing.txt",
       "?FNF, File not found 'MISSING.TXT'\n\a[No such file or directory]\n",
       {{"old.txt", "old"}}},
      {"NameLongerThan128Bytes",
       {{long_name + ".txt", "old"}},
       long_name + ".txt",
       "",
       {{long_name + ".txt", kEdited}, {long_name + ".bak", "old"}}},
      {"LongMissingNameIsShownWhole",
       {},
       missing_long + ".txt",
       "?FNF, File not found '" + std::string(300, 'B') + ".TXT'\n\a[File name too long]\n",
       {}},
  };
}

class TypedArgument : public testing::TestWithParam<ArgumentCase> {};

TEST_P(TypedArgument, OpensTheFileAndFinishesBesideIt) {
  const ArgumentCase& c = GetParam();
  orvi_test::TempDir dir;
  // The tree must exist before the run, since the working directory may be one of its entries.
  orvi_test::make_tree(dir.path(), c.before);
  std::string transcript;
  const int status =
      orvi_test::run_program({"orvi", c.argument}, "Inew $EX$$", dir.file(c.cwd), &transcript);
  if (c.message.empty()) {
    EXPECT_EQ(status, 0);
    // The transcript has the prompt and the echoed commands, so an edit that prints a warning
    // fails too.
    EXPECT_EQ(transcript, std::string(orvi::BANNER) + "*Inew $EX$$\n[Eof]\n");
  } else {
    // A start-up error ends the program before the first prompt: the message follows the banner
    // directly and no command is echoed.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(transcript, orvi::BANNER + c.message);
  }
  // Compared after failures as well, which must leave the files as they were, and from the top
  // directory even when the program ran in "sub".
  EXPECT_EQ(orvi_test::read_tree(dir.path()), c.after);
}

// The last argument turns each row into the end of its test name. GoogleTest wants these unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, TypedArgument, testing::ValuesIn(argument_cases()),
                         orvi_test::CaseName());

}  // namespace
