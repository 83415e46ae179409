// The console collects what it shows and hands it on in few writes, but
// never holds anything back while a key is tested or read, or while pages
// move.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "files/pages.h"
#include "interpreter/command_loop.h"
#include "support/editor_harness.h"
#include "support/editor_state.h"
#include "support/key_notation.h"

namespace {

// A keyboard with no key waiting that notes, at every test, what had
// reached the output by then.
class WatchingKeyboard : public orvi::Keyboard {
 public:
  explicit WatchingKeyboard(const orvi_test::CapturedOutput& sink) : sink_(sink) {}
  int read_key() override {
    shown_at_tests.push_back(sink_.text);
    return -1;
  }
  bool key_waiting() override {
    shown_at_tests.push_back(sink_.text);
    return false;
  }
  std::vector<std::string> shown_at_tests;

 private:
  const orvi_test::CapturedOutput& sink_;
};

struct WatchedEditor {
  orvi_test::CapturedOutput sink;
  WatchingKeyboard keys{sink};
  orvi::Console console{keys, sink};
  // No file is opened: the commands run here move no page.
  orvi::Edit edit{orvi::posix_file_system(), orvi::ShownNames{}};
  orvi::Editor editor{console, edit};

  void set_text(const std::string& text) { orvi_test::load_text(editor.buffer, text, 0); }
  orvi::Step execute(const std::string& command) {
    return orvi_test::execute_string(editor, orvi_test::esc(command));
  }
};

// What a typeout of `text` shows (no control characters but CR LF and tab).
std::string shown(const std::string& text) {
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      s += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      s += text[i];
    }
  }
  return s;
}

TEST(ConsoleWrites, TypeoutOfAFullPageWritesOncePerLineAndAllOfItBeforeEachKeyTest) {
  WatchedEditor s;
  std::string text;
  int lines = 0;
  while (text.size() + 81 <= static_cast<std::size_t>(orvi::BUFFER_SIZE)) {
    text += std::string(79, static_cast<char>('a' + lines % 26)) + "\r\n";
    ++lines;
  }
  text += std::string(static_cast<std::size_t>(orvi::BUFFER_SIZE) - text.size(), 'z');
  s.set_text(text);
  ASSERT_EQ(s.execute("HT$$"), orvi::Step::proceed);
  s.console.flush();
  const std::string expected = shown(text);
  EXPECT_EQ(s.sink.text, expected);
  // A key test follows every line end; by then the whole line is shown.
  ASSERT_EQ(static_cast<int>(s.keys.shown_at_tests.size()), lines);
  std::size_t at = 0;
  for (int line = 0; line < lines; ++line) {
    at = expected.find('\n', at) + 1;
    EXPECT_EQ(s.keys.shown_at_tests[line], expected.substr(0, at)) << "line " << line;
  }
  EXPECT_LE(s.sink.writes, lines + 1);
}

TEST(ConsoleWrites, ATabIsShownBeforeTheKeyTestThatFollowsIt) {
  WatchedEditor s;
  const std::string text = "a\tbb\t\tccc\r\nd\te";
  s.set_text(text);
  ASSERT_EQ(s.execute("HT$$"), orvi::Step::proceed);
  s.console.flush();
  EXPECT_EQ(s.sink.text, "a\tbb\t\tccc\nd\te");
  const std::vector<std::string> expected = {"a\t", "a\tbb\t", "a\tbb\t\t", "a\tbb\t\tccc\n",
                                             "a\tbb\t\tccc\nd\t"};
  EXPECT_EQ(s.keys.shown_at_tests, expected);
}

// An interrupt while pages move ends the program without a chance to show
// what the console holds.
TEST(ConsoleWrites, WhatWasCollectedIsShownBeforeAPageIsWritten) {
  orvi_test::EditorHarness h("first line\r\nsecond");
  h.read_first_page();
  orvi_test::CapturedOutput sink;
  WatchingKeyboard keys(sink);
  orvi::Console console(keys, sink);
  orvi::Editor editor(console, h.edit());
  editor.buffer = h.editor().buffer;
  console.print("typed out", 9);  // as T of a line without its end leaves it
  orvi::write_page(editor.buffer, h.edit(), console);
  EXPECT_EQ(sink.text.substr(0, 9), "typed out");
}

}  // namespace
