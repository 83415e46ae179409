// The examples of the README and of the manual page, followed on the
// binary. The commands and transcripts are read from the documents
// themselves, so a document that stops telling the truth fails here.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/file_tree.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/strings.h"
#include "support/temp_dir.h"

namespace {

using orvi_test::ends_with;
using orvi_test::lines_of;
using orvi_test::starts_with;
using Lines = std::vector<std::string>;

const std::string kSourceDir = ORVI_SOURCE_DIR;

std::string joined(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// The README's indented code blocks, each without its indentation; an
// empty line between indented ones belongs to the block.
std::vector<Lines> readme_blocks() {
  std::vector<Lines> blocks;
  Lines block;
  std::size_t empty_lines = 0;
  for (const auto& line : lines_of(orvi_test::read_file(kSourceDir + "/README.md"))) {
    if (starts_with(line, "    ")) {
      block.insert(block.end(), empty_lines, "");
      block.push_back(line.substr(4));
      empty_lines = 0;
    } else if (line.empty() && !block.empty()) {
      ++empty_lines;
    } else if (!block.empty()) {
      blocks.push_back(block);
      block.clear();
      empty_lines = 0;
    }
  }
  if (!block.empty()) blocks.push_back(block);
  return blocks;
}

// The manual page's example blocks (.EX to .EE), with the page's escapes
// turned into the characters they show.
std::vector<Lines> manual_blocks() {
  std::vector<Lines> blocks;
  Lines block;
  bool inside = false;
  for (auto line : lines_of(orvi_test::read_file(ORVI_MANUAL_PAGE))) {
    if (line == ".EX") {
      inside = true;
      block.clear();
    } else if (line == ".EE") {
      inside = false;
      blocks.push_back(block);
    } else if (inside) {
      std::string shown;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 4, "\\(aq") == 0) {
          shown += '\'';
          i += 3;
        } else if (line.compare(i, 2, "\\e") == 0 || line.compare(i, 2, "\\-") == 0) {
          shown += line[i + 1] == 'e' ? '\\' : '-';
          ++i;
        } else {
          shown += line[i];
        }
      }
      block.push_back(shown);
    }
  }
  return blocks;
}

// The one block whose first line starts with `start`.
Lines block_starting(const std::vector<Lines>& blocks, const std::string& start) {
  Lines found;
  int count = 0;
  for (const auto& b : blocks) {
    if (!b.empty() && starts_with(b[0], start)) {
      found = b;
      ++count;
    }
  }
  EXPECT_EQ(count, 1) << "blocks starting with " << start;
  return found;
}

// Every line of the blocks that starts with `start`.
Lines lines_starting(const std::vector<Lines>& blocks, const std::string& start) {
  Lines found;
  for (const auto& b : blocks) {
    for (const auto& line : b) {
      if (starts_with(line, start)) found.push_back(line);
    }
  }
  return found;
}

// The keys of a transcript: each command string starts after a "*" at the
// start of a line and ends with "$$", across lines if need be; "$" is ESC
// and a line end inside a string is Enter.
std::string keys_of_transcript(const Lines& transcript) {
  std::string keys;
  bool in_string = false;
  for (const auto& line : transcript) {
    std::string typed;
    if (in_string) {
      keys += '\r';
      typed = line;
    } else if (starts_with(line, "*")) {
      typed = line.substr(1);
      in_string = true;
    } else {
      continue;
    }
    keys += orvi_test::esc(typed);
    if (orvi_test::ends_with(typed, "$$")) in_string = false;
  }
  return keys;
}

std::string without_bells(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\a') out += c;
  }
  return out;
}

std::string crlf_lines(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

std::string replaced_first(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Every occurrence of `from` (in small letters) in any case replaced.
std::string replaced_ignoring_case(const std::string& text, const std::string& from,
                                   const std::string& to) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string out;
  std::size_t i = 0;
  for (auto at = lower.find(from); at != std::string::npos; at = lower.find(from, i)) {
    out += text.substr(i, at - i) + to;
    i = at + from.size();
  }
  return out + text.substr(i);
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string sample_letter() { return orvi_test::read_file(kSourceDir + "/samples/letter.txt"); }

// A file of three pages, each ended by a form feed but the last, with the
// word in several cases on every page.
std::string notes_of_pages() {
  std::string text;
  for (int page = 1; page <= 3; ++page) {
    text += "Page " + std::to_string(page) + ": colour, Colour, COLOUR.\r\n";
    for (int line = 0; line < 400; ++line) text += "a line of filler text, no word here\r\n";
    text += "the colours end the page\r\n";
    if (page < 3) text += "\f";
  }
  return text;
}

// Runs a shell command in `dir`, with the editor under test first on PATH.
orvi_test::ProcessResult run_shell(const std::string& command, const std::string& dir,
                                   const std::string& input = "") {
  const std::string binary = orvi_test::orvi_binary();
  const std::string bin_dir = binary.substr(0, binary.rfind('/'));
  return orvi_test::run_piped(
      {"/bin/sh", "-c", "PATH=\"$0:$PATH\"; export PATH; " + command, bin_dir}, input, dir);
}

// The screen a terminal shows for `output`, line by line, without trailing
// blanks: characters overwrite, backspace moves left, CR goes to the start.
Lines rendered(const std::string& output) {
  Lines screen(1);
  std::size_t column = 0;
  for (char c : output) {
    if (c == '\n') {
      screen.emplace_back();
      column = 0;
    } else if (c == '\r') {
      column = 0;
    } else if (c == '\b') {
      if (column > 0) --column;
    } else if (c != '\a') {
      std::string& line = screen.back();
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  for (auto& line : screen) line.erase(line.find_last_not_of(' ') + 1);
  while (!screen.empty() && screen.back().empty()) screen.pop_back();
  return screen;
}

// ---------------------------------------------------------------------------
// Sessions, as the documents show them.

// True when a line of the session is an error message ("?ILL, ..."): from
// a script, that edit ends with status 2.
bool shows_an_error(const Lines& session) {
  for (const std::string& line : session) {
    if (line.size() > 5 && line[0] == '?' && line[4] == ',') return true;
  }
  return false;
}

// Types the keys of a session on a copy of the sample letter in `dir`: the
// edit ends with status 0, or 2 after an error, shows the session (bells
// aside) and keeps the letter as the backup.
void expect_session_on_the_letter(const Lines& session, const orvi_test::TempDir& dir) {
  orvi_test::write_file(dir.file("letter.txt"), sample_letter());
  const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), "letter.txt"},
                                      keys_of_transcript(session), dir.path());
  EXPECT_EQ(r.status, shows_an_error(session) ? 2 : 0);
  EXPECT_EQ(without_bells(r.console), joined(session));
  EXPECT_EQ(orvi_test::read_file(dir.file("letter.bak")), sample_letter());
}

TEST(Documentation, ReadmeSessionRunsAsShown) {
  const Lines session = block_starting(readme_blocks(), "ORVI ver X");
  ASSERT_FALSE(session.empty());
  orvi_test::TempDir dir;
  expect_session_on_the_letter(session, dir);
  // The new letter is what the last HT typed, up to the next prompt.
  Lines last_typeout;
  for (std::size_t i = session.size(); i-- > 0;) {
    if (session[i] == "*HT$$") {
      for (std::size_t j = i + 1; j < session.size() && !starts_with(session[j], "*"); ++j) {
        last_typeout.push_back(session[j]);
      }
      break;
    }
  }
  ASSERT_FALSE(last_typeout.empty());
  EXPECT_EQ(orvi_test::read_file(dir.file("letter.txt")), crlf_lines(last_typeout));
}

TEST(Documentation, ManualSessionRunsAsShown) {
  const Lines block = block_starting(manual_blocks(), "$ orvi letter.txt");
  ASSERT_GT(block.size(), 1u);
  const Lines session(block.begin() + 1, block.end());
  orvi_test::TempDir dir;
  expect_session_on_the_letter(session, dir);
  EXPECT_EQ(
      orvi_test::read_file(dir.file("letter.txt")),
      replaced_first(replaced_first(sample_letter(), "Dear", "My dear"), "next week", "soon"));
}

// Typed at a terminal: "SSir$IHello wrold", four rubouts, "orld" and ^U;
// then "T$$", and Ctrl-C at the next prompt. The block ends with the
// shell's prompt after the editor's "*".
TEST(Documentation, ReadmeRuboutExampleShowsWhatTheTerminalShows) {
  Lines shown = block_starting(readme_blocks(), "*SSir$IHello world^U");
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(shown.back(), "*$");
  shown.back() = "*";
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("letter.txt"), sample_letter());
  orvi_test::PtySession pty({orvi_test::orvi_binary(), "letter.txt"}, dir.path());
  ASSERT_TRUE(pty.wait_for("*"));
  pty.send(orvi_test::marked_keys("SSir$IHello wrold####orld!").keys);
  ASSERT_TRUE(pty.wait_for("^U"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send(orvi_test::esc("T$$"));
  ASSERT_TRUE(pty.wait_for("Dear Sir,\r\n*"));
  ASSERT_TRUE(pty.wait_until_awaiting_key());
  pty.send("\x03");
  const auto r = pty.wait_exit();
  EXPECT_EQ(r.status, 0);
  Lines expected = {block_starting(readme_blocks(), "ORVI ver X")[0]};
  expected.insert(expected.end(), shown.begin(), shown.end());
  EXPECT_EQ(rendered(r.console), expected);
  EXPECT_EQ(orvi_test::read_tree(dir.path()),
            orvi_test::FileTree({{"letter.txt", sample_letter()}}));
}

// ---------------------------------------------------------------------------
// Scripts.

// Every `printf ... | orvi FILE` line of both documents, on the file it
// names.
TEST(Documentation, EveryPipedExampleDoesWhatItSays) {
  Lines commands = lines_starting(readme_blocks(), "printf '");
  for (const auto& line : lines_starting(manual_blocks(), "printf '")) commands.push_back(line);
  int letters = 0, notes = 0;
  for (const auto& command : commands) {
    orvi_test::TempDir dir;
    const bool letter = command.find("| orvi letter.txt") != std::string::npos;
    const bool note = command.find("| orvi notes.txt") != std::string::npos;
    ASSERT_TRUE(letter || note) << "an example on a file this test does not know: " << command;
    const std::string before = letter ? sample_letter() : notes_of_pages();
    const std::string name = letter ? "letter.txt" : "notes.txt";
    orvi_test::write_file(dir.file(name), before);
    const auto r = run_shell(command, dir.path());
    EXPECT_EQ(r.status, 0) << command;
    const std::string after = orvi_test::read_file(dir.file(name));
    if (letter) {
      ++letters;
      EXPECT_EQ(after, replaced_first(before, "Dear", "My dear")) << command;
    } else {
      ++notes;
      EXPECT_EQ(after, replaced_ignoring_case(before, "colour", "color")) << command;
      EXPECT_NE(r.console.find("?SRH, Search failure 'colour'"), std::string::npos) << command;
    }
    EXPECT_EQ(orvi_test::read_file(dir.file(letter ? "letter.bak" : "notes.bak")), before);
  }
  EXPECT_GT(letters, 0);
  EXPECT_GT(notes, 0);
}

// The edits that share one script, from a file or a pipe: each edit takes
// its own command strings. The script file holds what the pipe sends.
TEST(Documentation, SharedScriptsGiveEachEditItsOwnKeys) {
  Lines commands = block_starting(readme_blocks(), "(orvi a.txt; orvi b.txt) < script");
  commands.push_back(block_starting(manual_blocks(), "(orvi a.txt; orvi b.txt) < script").at(0));
  ASSERT_EQ(commands.size(), 3u);
  for (const auto& command : commands) {
    orvi_test::TempDir dir;
    orvi_test::write_file(dir.file("a.txt"), "a\r\n");
    orvi_test::write_file(dir.file("b.txt"), "b\r\n");
    orvi_test::write_file(dir.file("script"), orvi_test::esc("IA$$EX$$IB$$EX$$"));
    const auto r = run_shell(command, dir.path());
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_EQ(orvi_test::read_file(dir.file("a.txt")), "Aa\r\n") << command;
    EXPECT_EQ(orvi_test::read_file(dir.file("b.txt")), "Bb\r\n") << command;
  }
}

// An iteration without a count stops after 32766 passes, silently; the
// script run again does the rest.
TEST(Documentation, ReplacingEverywhereStopsAfter32766Passes) {
  const Lines commands = lines_starting(readme_blocks(), "printf '<FNcolour");
  ASSERT_EQ(commands.size(), 1u);
  orvi_test::TempDir dir;
  std::string many;
  for (int i = 0; i < 32768; ++i) many += "colour " + std::to_string(i) + "\r\n";
  orvi_test::write_file(dir.file("notes.txt"), many);
  const auto first = run_shell(commands[0], dir.path());
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.console.find("?SRH"), std::string::npos);
  EXPECT_EQ(count_of(orvi_test::read_file(dir.file("notes.txt")), "colour"), 32768u - 32766u);
  const auto second = run_shell(commands[0], dir.path());
  EXPECT_EQ(second.status, 0);
  EXPECT_NE(second.console.find("?SRH, Search failure 'colour'"), std::string::npos);
  EXPECT_EQ(orvi_test::read_file(dir.file("notes.txt")),
            replaced_ignoring_case(many, "colour", "color"));
}

// The loop over many files edits each and names the one it could not.
TEST(Documentation, ManualBatchLoopEditsEveryFileAndNamesFailures) {
  const Lines loop = block_starting(manual_blocks(), "script=");
  ASSERT_FALSE(loop.empty());
  orvi_test::TempDir dir;
  const std::string a = "a colour\r\n", b = notes_of_pages(), odd = "odd colour\r\n";
  const std::string plain = "no such word\r\n";
  orvi_test::write_file(dir.file("a.txt"), a);
  orvi_test::write_file(dir.file("b.txt"), b);
  orvi_test::write_file(dir.file("plain.txt"), plain);
  orvi_test::write_file(dir.file("x=y.txt"), odd);
  const auto r = run_shell(joined(loop), dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console,
            "plain.txt: edited, but a command string failed\n"
            "x=y.txt: not edited (status 1)\n");
  EXPECT_EQ(orvi_test::read_tree(dir.path()),
            orvi_test::FileTree({{"a.txt", replaced_ignoring_case(a, "colour", "color")},
                                 {"a.bak", a},
                                 {"b.txt", replaced_ignoring_case(b, "colour", "color")},
                                 {"b.bak", b},
                                 {"plain.txt", plain},
                                 {"plain.bak", plain},
                                 {"x=y.txt", odd}}));
}

// The replacing script on a file without the word: its first pass fails,
// so the file goes through unchanged and the status says so.
TEST(Documentation, ReplacingAWordThatIsNotThereExitsTwo) {
  Lines commands = lines_starting(readme_blocks(), "printf '<FNcolour");
  for (const auto& line : lines_starting(manual_blocks(), "printf '<FNcolour")) {
    commands.push_back(line);
  }
  ASSERT_EQ(commands.size(), 2u);
  const std::string text = "no such word\r\n";
  for (const auto& command : commands) {
    orvi_test::TempDir dir;
    orvi_test::write_file(dir.file("notes.txt"), text);
    const auto r = run_shell(command, dir.path());
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_NE(r.console.find("?SRH, Search failure 'colour'"), std::string::npos) << command;
    EXPECT_EQ(orvi_test::read_tree(dir.path()),
              orvi_test::FileTree({{"notes.txt", text}, {"notes.bak", text}}))
        << command;
  }
}

// ---------------------------------------------------------------------------
// Names and files.

// A name with "=" is split at its first "=", so no file "x" is made and
// "x=y.txt" stays as it was; a link is replaced by a plain file at the
// final rename; the README's way works.
TEST(Documentation, NameWithEqualsIsEditedOnlyIntoAnotherName) {
  const Lines commands = lines_starting(readme_blocks(), "orvi new.txt=x=y.txt");
  ASSERT_EQ(commands.size(), 1u);
  const std::string text = "hello\r\n";
  const std::string keys = orvi_test::esc("IA$$EX$$");
  struct Case {
    std::string command;
    int status;
    std::string edited;  ///< x=y.txt afterwards
  };
  const std::vector<Case> cases = {
      {"orvi x=y.txt", 1, text},
      {"orvi ./x=y.txt", 1, text},
      {"ln -s x=y.txt link.txt && orvi link.txt && test ! -L link.txt && test -f link.txt", 0,
       text},
      {commands[0], 0, "A" + text},
  };
  for (const auto& c : cases) {
    orvi_test::TempDir dir;
    orvi_test::write_file(dir.file("x=y.txt"), text);
    const auto r = run_shell(c.command, dir.path(), keys);
    EXPECT_EQ(r.status, c.status) << c.command;
    EXPECT_EQ(orvi_test::read_file(dir.file("x=y.txt")), c.edited) << c.command;
    EXPECT_FALSE(orvi_test::file_exists(dir.file("x"))) << c.command;
    EXPECT_FALSE(orvi_test::file_exists(dir.file("new.txt"))) << c.command;
  }
}

TEST(Documentation, DirectoryOrUnreadableFileIsNotFound) {
  orvi_test::TempDir dir;
  ::mkdir(dir.file("folder").c_str(), 0755);
  orvi_test::write_file(dir.file("secret.txt"), "x\r\n");
  ::chmod(dir.file("secret.txt").c_str(), 0);
  std::vector<std::string> names = {"folder"};
  // Whoever may read every file cannot be shown an unreadable one.
  if (::access(dir.file("secret.txt").c_str(), R_OK) != 0) names.push_back("secret.txt");
  for (const auto& name : names) {
    const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), name}, "", dir.path());
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_NE(r.console.find("?FNF, File not found '"), std::string::npos) << name;
  }
  ::chmod(dir.file("secret.txt").c_str(), 0600);
}

// The command that the documents' new-file hint quotes, as they show it.
std::string new_file_command(const Lines& block) {
  const std::string marker = "to start a new file: ";
  EXPECT_FALSE(block.empty());
  if (block.empty()) return "";
  const std::string& hint = block.back();
  const auto at = hint.find(marker);
  EXPECT_NE(at, std::string::npos) << hint;
  EXPECT_TRUE(ends_with(hint, "]")) << hint;
  if (at == std::string::npos || hint.size() < at + marker.size() + 1) return "";
  return hint.substr(at + marker.size(), hint.size() - at - marker.size() - 1);
}

// Both documents show the same hint, and the command it quotes starts the
// file: what is typed goes into it, with LF line ends, and nothing else is
// made.
TEST(Documentation, NewFileHintStartsTheFile) {
  const std::string command = new_file_command(block_starting(readme_blocks(), "$ orvi new.txt"));
  EXPECT_EQ(new_file_command(block_starting(manual_blocks(), "$ orvi new.txt")), command);
  ASSERT_EQ(command, "orvi 'new.txt=/dev/null'");
  orvi_test::TempDir dir;
  const auto r = run_shell(command, dir.path(), orvi_test::esc("IHello\r$$EX$$"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(orvi_test::read_tree(dir.path()), orvi_test::FileTree({{"new.txt", "Hello\n"}}));
}

// Past the threshold each page that A appends is one line, with CR LF and
// with LF line ends alike, as the commands' descriptions say.
TEST(Documentation, AppendPastTheThresholdTakesOneLinePerPage) {
  for (const std::string end : {"\r\n", "\n"}) {
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(10000 + i) + " of text" + end;
    const std::size_t line = text.find(end) + end.size();
    orvi_test::TempDir dir;
    orvi_test::write_file(dir.file("notes.txt"), text);
    const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), "notes.txt"},
                                        orvi_test::esc("Z=2AZ=HKEX$$"), dir.path());
    EXPECT_EQ(r.status, 0);
    const Lines shown = lines_of(r.console);
    ASSERT_GE(shown.size(), 4u) << r.console;
    const long first = std::stol(shown[2]), appended = std::stol(shown[3]);
    EXPECT_GT(first, 21332);
    EXPECT_EQ(static_cast<std::size_t>(appended - first), 2 * line) << "line end " << end.size();
    EXPECT_EQ(orvi_test::read_file(dir.file("notes.txt")), text.substr(appended));
  }
}

// What both documents show for a name that is not there: the banner, the
// message and the hint, and nothing is made.
TEST(Documentation, MissingFileShowsTheNewFileHint) {
  for (const auto& block : {block_starting(readme_blocks(), "$ orvi new.txt"),
                            block_starting(manual_blocks(), "$ orvi new.txt")}) {
    ASSERT_GT(block.size(), 1u);
    orvi_test::TempDir dir;
    const auto r = run_shell(block[0].substr(2), dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(without_bells(r.console), joined(Lines(block.begin() + 1, block.end())));
    EXPECT_TRUE(orvi_test::read_tree(dir.path()).empty());
  }
}

// An edit that waits for its keys at the prompt.
struct WaitingEdit {
  explicit WaitingEdit(const orvi_test::TempDir& dir)
      : session({orvi_test::orvi_binary(), "notes.txt"}, dir.path()) {
    EXPECT_TRUE(orvi_test::wait_until([this] { return ends_with(session.console_so_far(), "*"); }));
  }
  orvi_test::PipeSession session;
};

// A second edit of a file that an edit holds is refused as the README
// shows, and the first goes on.
TEST(Documentation, SecondEditIsRefusedAsInUse) {
  const Lines shown = block_starting(readme_blocks(), "?FNC, File not created 'NOTES.TMP'");
  ASSERT_EQ(shown.size(), 2u);
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("notes.txt"), "text\n");
  WaitingEdit first(dir);
  const auto second = orvi_test::run_piped({orvi_test::orvi_binary(), "notes.txt"},
                                           orvi_test::esc("IB$$EX$$"), dir.path());
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(without_bells(second.console).find(joined(shown)), std::string::npos) << second.console;
  first.session.send(orvi_test::esc("IA$$EX$$"));
  EXPECT_EQ(first.session.wait_exit().status, 0);
  EXPECT_EQ(orvi_test::read_file(dir.file("notes.txt")), "Atext\n");
}

// Another program rewrites the file, in place or by a rename, while it is
// edited: the documents' three lines, status 255, their text in the file,
// the edit whole and owner-only beside it, nothing deleted.
TEST(Documentation, FileChangedUnderTheEditIsKeptAside) {
  const Lines readme = block_starting(readme_blocks(), "[Output kept as 'notes.tmp.1']");
  const Lines manual = block_starting(manual_blocks(), "[Output kept as 'notes.tmp.1']");
  ASSERT_EQ(readme.size(), 3u);
  EXPECT_EQ(manual, readme);
  const std::string old_text = "old text\n", theirs = "their longer text\n";
  for (const std::string change :
       {"printf '%s' \"$0\" >notes.txt", "printf '%s' \"$0\" >new && mv new notes.txt"}) {
    orvi_test::TempDir dir;
    orvi_test::write_file(dir.file("notes.txt"), old_text);
    orvi_test::write_file(dir.file("notes.bak"), "earlier backup\n");
    WaitingEdit edit(dir);
    ASSERT_EQ(orvi_test::run_piped({"/bin/sh", "-c", change, theirs}, "", dir.path()).status, 0);
    edit.session.send(orvi_test::esc("IA$$EX$$"));
    const auto r = edit.session.wait_exit();
    EXPECT_EQ(r.status, 255) << change;
    EXPECT_NE(without_bells(r.console).find(joined(readme)), std::string::npos) << r.console;
    EXPECT_EQ(orvi_test::read_tree(dir.path()),
              orvi_test::FileTree({{"notes.txt", theirs},
                                   {"notes.bak", "earlier backup\n"},
                                   {"notes.tmp.1", "A" + old_text}}))
        << change;
    EXPECT_EQ(orvi_test::file_mode(dir.file("notes.tmp.1")), 0600u) << change;
  }
}

// A hang-up in the middle of an edit of several pages keeps the whole
// edited text as NAME.hup, and each of the documents' ways takes it.
TEST(Documentation, HangUpKeepsTheWorkAndTheDocumentsTakeIt) {
  const std::string text = notes_of_pages();
  const std::string edited = "A" + text;
  std::vector<std::string> commands;
  for (const auto* start : {"mv notes.txt.hup", "orvi notes.txt=notes.txt.hup"}) {
    const Lines readme = block_starting(readme_blocks(), start);
    const Lines manual = block_starting(manual_blocks(), start);
    ASSERT_EQ(readme.size(), 1u) << start;
    EXPECT_EQ(manual, readme) << start;
    commands.push_back(readme[0]);
  }
  for (const auto& command : commands) {
    orvi_test::TempDir dir;
    orvi_test::write_file(dir.file("notes.txt"), text);
    WaitingEdit edit(dir);
    edit.session.send(orvi_test::esc("IA$$"));
    ASSERT_TRUE(orvi_test::wait_until(
        [&] { return ends_with(edit.session.console_so_far(), "*IA$$\n*"); }));
    ::kill(edit.session.pid(), SIGHUP);
    const auto r = edit.session.wait_exit();
    EXPECT_EQ(r.signal, SIGHUP);
    EXPECT_NE(r.console.find("[Output kept as 'notes.txt.hup']\n"), std::string::npos) << r.console;
    EXPECT_EQ(orvi_test::read_tree(dir.path()),
              orvi_test::FileTree({{"notes.txt", text}, {"notes.txt.hup", edited}}));
    const auto taken = run_shell(command, dir.path(), orvi_test::esc("EX$$"));
    EXPECT_EQ(taken.status, 0) << command;
    EXPECT_EQ(orvi_test::read_file(dir.file("notes.txt")), edited) << command;
    EXPECT_FALSE(orvi_test::file_exists(dir.file("notes.bak"))) << command;
  }
}

// ---------------------------------------------------------------------------
// The editor for git, and the ways out of an edit.

// EF before any page is written leaves the file empty, however many pages
// it has; after P it keeps the pages written. HK then EX loses only the
// first page.
TEST(Documentation, EfLeavesOutEveryPageNotYetWrittenAndHkOnlyOne) {
  const std::string text = notes_of_pages();
  const std::string first_page = text.substr(0, text.find('\f') + 1);
  struct Case {
    const char* keys;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"EF$$", ""},
      {"SColour$EF$$", ""},
      {"P$$EF$$", first_page},
      {"HK$$EX$$", text.substr(first_page.size())},
  };
  for (const auto& c : cases) {
    orvi_test::TempDir dir;
    orvi_test::write_file(dir.file("notes.txt"), text);
    const auto r = orvi_test::run_piped({orvi_test::orvi_binary(), "notes.txt"},
                                        orvi_test::esc(c.keys), dir.path());
    EXPECT_EQ(r.status, 0) << c.keys;
    EXPECT_EQ(orvi_test::read_file(dir.file("notes.txt")), c.after) << c.keys;
    EXPECT_EQ(orvi_test::read_file(dir.file("notes.bak")), text) << c.keys;
  }
}

bool have_git() { return run_shell("git --version", "/").status == 0; }

// A home with the documents' git set-up, and a repository with three
// commits on main and one on a branch; the keys come from standard input.
std::string git_setup(const std::string& configure) {
  return "export HOME=\"$PWD\" GIT_CONFIG_NOSYSTEM=1\n"
         "export GIT_AUTHOR_NAME=a GIT_AUTHOR_EMAIL=a@example.net\n"
         "export GIT_COMMITTER_NAME=a GIT_COMMITTER_EMAIL=a@example.net\n" +
         configure +
         "\n"
         "[ $? = 0 ] || exit 98\n"
         "git init -q -b main repo && cd repo || exit 99\n"
         "echo 1 >f && git add f && git commit -qm first || exit 99\n"
         "echo 2 >f && git commit -qam second && git branch side || exit 99\n"
         "echo 3 >g && git add g && git commit -qm third || exit 99\n"
         "git checkout -q side && echo 4 >h && git add h && git commit -qm fourth || exit 99\n"
         "git checkout -q main && echo 5 >f && git add f || exit 99\n";
}

// Ctrl-C (here the command ^C, which abandons the edit the same way) stops
// only a plain commit; EF stops every one; EX keeps what was written.
TEST(Documentation, GitEditorStopsAsTheDocumentsSay) {
  if (!have_git()) GTEST_SKIP() << "git is not installed";
  const Lines configure = lines_starting(readme_blocks(), "git config --global core.editor");
  ASSERT_EQ(configure.size(), 1u);
  EXPECT_EQ(lines_starting(manual_blocks(), "git config --global core.editor orvi"),
            Lines{"git config --global core.editor orvi"});
  const std::string abandon = "^C\x1b\x1b", empty = "EF\x1b\x1b";
  struct Case {
    const char* name;
    std::string git;
    std::string keys;
    bool goes_on;
  };
  const std::vector<Case> cases = {
      {"commit, Ctrl-C", "git commit", abandon, false},
      {"commit, EF", "git commit", empty, false},
      {"commit, EX", "git commit",
       "IA message\r\x1b\x1b"
       "EX\x1b\x1b",
       true},
      {"amend, Ctrl-C", "git commit --amend", abandon, true},
      {"amend, EF", "git commit --amend", empty, false},
      {"merge, Ctrl-C", "git stash -q && git merge --edit --no-ff side", abandon, true},
      {"merge, EF", "git stash -q && git merge --edit --no-ff side", empty, false},
      {"rebase, Ctrl-C", "git stash -q && git rebase -i HEAD~2", abandon, true},
      {"rebase, EF", "git stash -q && git rebase -i HEAD~2", empty, false},
  };
  for (const auto& c : cases) {
    orvi_test::TempDir dir;
    const std::string before = "git rev-parse HEAD >../before\n";
    const auto r = run_shell(git_setup(configure[0]) + before + c.git +
                                 "; echo $? >../status; git rev-parse HEAD >../after",
                             dir.path(), c.keys);
    ASSERT_EQ(r.status, 0) << c.name << r.console;
    const bool went_on = orvi_test::read_file(dir.file("status")) == "0\n";
    EXPECT_EQ(went_on, c.goes_on) << c.name << r.console;
    const bool head_moved =
        orvi_test::read_file(dir.file("before")) != orvi_test::read_file(dir.file("after"));
    // A rebase that goes on with its list unchanged leaves the same commits.
    const bool rebase = c.git.find("rebase") != std::string::npos;
    EXPECT_EQ(head_moved, c.goes_on && !rebase) << c.name;
    // The backup is left beside git's file.
    if (c.keys.find("EX") != std::string::npos) {
      EXPECT_TRUE(orvi_test::file_exists(dir.file("repo/.git/COMMIT_EDITMSG.BAK"))) << c.name;
    }
  }
}

}  // namespace
