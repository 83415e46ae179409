// The fuzz driver's check of what each command did: it agrees with the
// commands on the examples of their behaviour, and it sees a command that
// left the pointer or the buffer anywhere else.
#include "fuzz/command_effects.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "interpreter/command_loop.h"
#include "support/editor_harness.h"
#include "support/editor_state.h"
#include "support/key_notation.h"

namespace {

using orvi::Step;
using orvi_fuzz::check_command_effect;
using orvi_fuzz::StateBefore;

// Runs the effect check after every command and keeps what it reports.
class EffectWatcher : public orvi::CommandWatcher {
 public:
  explicit EffectWatcher(const orvi::Editor& editor) { note(editor); }
  void after_command(const orvi::Editor& editor, const orvi::Command* command, int pos,
                     Step step) override {
    const std::string failure = check_command_effect(editor, command, pos, step, before_);
    if (!failure.empty()) failures.push_back(failure);
    note(editor);
  }
  std::vector<std::string> failures;

 private:
  void note(const orvi::Editor& editor) {
    before_.pointer = editor.buffer.pointer;
    before_.z = editor.buffer.z;
    before_.text = orvi_test::text_of(editor.buffer);
  }
  StateBefore before_;
};

// The first command of a command string, as the command loop finds it.
struct Loaded {
  const orvi::Command* command;
  int pos;  ///< of its first letter
};

// Loads one command string ("$" for ESC), reads the argument of its first
// command and takes its letters, as the command loop does.
Loaded load(orvi::Editor& editor, const std::string& command) {
  orvi::CommandBuffer& cmd = editor.command;
  orvi_test::load_command(cmd, orvi_test::esc(command), 1);
  orvi::read_argument(editor);
  const int pos = cmd.command_pos;
  const orvi::CommandLetters letters = orvi::take_command_letters(cmd);
  return {orvi::find_command(letters.first, letters.second), pos};
}

const std::string TEXT = "ab\r\ncd\r\nEf old gH";

// Runs each command string on the first page of `text` (whose line ends
// are `line_ends`), the pointer at `pointer`, with the effect check
// watching every command; the check reports nothing.
void expect_effects_agree(const std::string& text, orvi::LineEnds line_ends, int pointer,
                          const std::vector<std::string>& strings) {
  for (const std::string& s : strings) {
    orvi_test::EditorHarness h(text);
    h.read_first_page();
    ASSERT_EQ(h.edit().line_ends(), line_ends);
    h.editor().buffer.pointer = pointer;
    EffectWatcher watcher(h.editor());
    h.editor().watcher = &watcher;
    h.execute(s);
    EXPECT_TRUE(watcher.failures.empty()) << s << ": " << watcher.failures.front();
  }
}

TEST(CommandEffects, AgreeWithTheCommands) {
  const std::vector<std::string> strings = {
      "3C$",      "-3C$",      "99C$",       "-99C$",     "2R$",   "-99R$",      "99R$",    "J$",
      "5J$",      "-1J$",      "99J$",       "ZJ$",       "-J$",   "L$",         "0L$",     "-L$",
      "3L-2L$",   "5C0L$",     "D$",         "0D$",       "-2D$",  "99D$",       "-99D$",   "5CK$",
      "5C0K$",    "5C-K$",     "HK$",        "T$",        "0T$",   "V$",         "0V$",     "HT$",
      "Sold$",    "2S$",       "SD$",        "Snone$",    "0Sab$", "FSold$new$", "FSold$$", "FS$x$",
      "3FSd$dd$", "FSnone$x$", "IHello$",    "I$",        "65I$",  "-1I$",       "65Ix$",   "\tx$",
      "A$",       "P$",        "0P$",        "=$",        "5=$",   "3<C>$",      "<$",      ">$",
      "0<C>$",    "x$",        "FQ$",        "HQ$",       "EQ$",   "^X$",        "^C$",     "EF$",
      "Nold$",    "Nnone$",    "FNold$new$", "FNnone$x$", "EX$"};
  expect_effects_agree(TEXT, orvi::LineEnds::cr_lf, 3, strings);
}

// An LF file: lone LFs end lines, typed line ends go in as one LF, and
// bytes of UTF-8 characters are no line ends.
const std::string LF_TEXT = "ab\ncd\xc7\x8d\nEf old\r\ngH\n";

TEST(CommandEffects, AgreeWithTheCommandsInAnLfFile) {
  const std::vector<std::string> strings = {
      "L$",       "2L$",           "0L$",       "-L$",       "ZJL$",     "ZJ-2L$",    "5C0K$",
      "K$",       "2K$",           "5C-K$",     "Id\r\ne$",  "Ia\rb$",   "\tx\r\n$",  "Scd\r\n$",
      "S\r\nEf$", "FS\r\n$+\r\n$", "2FS\r\n$$", "Sold\r\n$", "Nd\r\ne$", "FNb\r\n$x$"};
  expect_effects_agree(LF_TEXT, orvi::LineEnds::lf, 1, strings);
}

// The state a command claims to have left is set by hand; every command
// starts with the pointer at 2 on TEXT.
class WrongEffects : public ::testing::Test {
 protected:
  WrongEffects() : h_(TEXT) { h_.read_first_page(); }

  std::string claim(const std::string& command, Step step, int pointer,
                    const std::string& after = TEXT) {
    const Loaded loaded = load(h_.editor(), command);
    h_.set_buffer(after, pointer);
    return check_command_effect(h_.editor(), loaded.command, loaded.pos, step,
                                StateBefore{2, static_cast<int>(TEXT.size()), TEXT});
  }

  orvi_test::EditorHarness h_;
};

TEST_F(WrongEffects, APointerMovedElsewhere) {
  EXPECT_EQ(claim("3C$", Step::proceed, 5), "");
  EXPECT_NE(claim("3C$", Step::proceed, 6), "");
  EXPECT_NE(claim("3C$", Step::abandon, 5), "");
  EXPECT_NE(claim("99C$", Step::abandon, 0), "");
  EXPECT_NE(claim("2R$", Step::proceed, 1), "");
  EXPECT_NE(claim("99J$", Step::abandon, static_cast<int>(TEXT.size())), "");
  EXPECT_EQ(claim("L$", Step::proceed, 4), "");
  EXPECT_NE(claim("L$", Step::proceed, 3), "");
}

TEST_F(WrongEffects, ADeletionOfOtherCharacters) {
  EXPECT_EQ(claim("2D$", Step::proceed, 2, "ab" + TEXT.substr(4)), "");
  EXPECT_NE(claim("2D$", Step::proceed, 2, "a\r" + TEXT.substr(4)), "");
  EXPECT_NE(claim("2D$", Step::proceed, 2, "ab" + TEXT.substr(3)), "");
  EXPECT_NE(claim("-3D$", Step::proceed, 0, TEXT.substr(3)), "");
  EXPECT_EQ(claim("K$", Step::proceed, 2, "ab" + TEXT.substr(4)), "");
  EXPECT_NE(claim("K$", Step::proceed, 2, "ab" + TEXT.substr(3)), "");
  EXPECT_NE(claim("HK$", Step::proceed, 0), "");
}

TEST_F(WrongEffects, AnInsertionOrAMatchElsewhere) {
  // "old" ends at character 14 of TEXT.
  EXPECT_EQ(claim("Sold$", Step::proceed, 14), "");
  EXPECT_EQ(claim("SOLD$", Step::proceed, 14), "");
  EXPECT_NE(claim("Sold$", Step::proceed, 13), "");
  EXPECT_NE(claim("Sold$", Step::abandon, 0), "");
  EXPECT_NE(claim("Sab$", Step::proceed, 2), "");
  const std::string replaced = TEXT.substr(0, 11) + "new" + TEXT.substr(14);
  EXPECT_EQ(claim("FSold$new$", Step::proceed, 14, replaced), "");
  EXPECT_NE(claim("FSold$new$", Step::proceed, 14), "");
  EXPECT_EQ(claim("IXY$", Step::proceed, 4, "abXY" + TEXT.substr(2)), "");
  EXPECT_NE(claim("IXY$", Step::proceed, 4, "abYX" + TEXT.substr(2)), "");
  EXPECT_NE(claim("IXY$", Step::proceed, 4, "XYab" + TEXT.substr(2)), "");
}

TEST_F(WrongEffects, ATypeoutThatMovedThePointer) {
  EXPECT_EQ(claim("T$", Step::proceed, 2), "");
  EXPECT_NE(claim("T$", Step::proceed, 3), "");
  EXPECT_NE(claim("HT$", Step::proceed, 2, TEXT + "x"), "");
  EXPECT_NE(claim("x$", Step::proceed, 2), "");
}

// In an LF file a typed line end must have gone in, and been searched
// for, as one LF.
TEST(WrongEffectsInAnLfFile, ALineEndAsTyped) {
  orvi_test::EditorHarness h(LF_TEXT);
  h.read_first_page();
  auto claim = [&](const std::string& command, Step step, int pointer, const std::string& after) {
    const Loaded loaded = load(h.editor(), command);
    h.set_buffer(after, pointer);
    return check_command_effect(h.editor(), loaded.command, loaded.pos, step,
                                StateBefore{0, static_cast<int>(LF_TEXT.size()), LF_TEXT});
  };
  EXPECT_EQ(claim("Ix\ry$", Step::proceed, 3, "x\ny" + LF_TEXT), "");
  EXPECT_NE(claim("Ix\ry$", Step::proceed, 4, "x\r\ny" + LF_TEXT), "");
  EXPECT_EQ(claim("Sb\rc$", Step::proceed, 4, LF_TEXT), "");
  EXPECT_NE(claim("Sb\rc$", Step::proceed, 5, LF_TEXT), "");
  // "old" CR LF "g" holds a CR LF that a typed line end does not match.
  EXPECT_NE(claim("Sold\rg$", Step::proceed, 17, LF_TEXT), "");
}

}  // namespace
