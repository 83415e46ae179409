// Keys from a script: no byte beyond the last key taken is lost to whatever
// reads the same input next.

#include "platform/standard_keyboards.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/case_name.h"
#include "support/key_notation.h"
#include "support/temp_dir.h"

namespace {

// Reads what is left on fd, to its end.
std::string rest_of(int fd) {
  std::string rest;
  char buf[256];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) rest.append(buf, static_cast<size_t>(n));
  return rest;
}

struct KeysCase {
  const char* name;
  int taken;  ///< keys the editor takes before it ends
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

const std::string kScript = orvi_test::esc("IA$$EX$$IB$$");

// Takes `count` keys of kScript from a keyboard on fd, gives back the keys
// it read ahead, and checks what was taken and what fd still holds; closes
// fd.
void expect_taken_and_rest(int fd, int count) {
  orvi::ScriptKeyboard keys(fd);
  std::string taken;
  for (int i = 0; i < count; ++i) taken += static_cast<char>(keys.read_key());
  keys.give_back_unread_keys();
  EXPECT_EQ(taken, kScript.substr(0, static_cast<size_t>(count)));
  EXPECT_EQ(rest_of(fd), kScript.substr(static_cast<size_t>(count)));
  ::close(fd);
}

class ScriptKeys : public testing::TestWithParam<KeysCase> {};

// From a file, the keys are read in blocks, and the offset is given back:
// after it, the file goes on right after the last key taken.
TEST_P(ScriptKeys, FromAFileTheOffsetIsGivenBack) {
  orvi_test::TempDir dir;
  orvi_test::write_file(dir.file("script"), kScript);
  const int fd = ::open(dir.file("script").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  expect_taken_and_rest(fd, GetParam().taken);
}

// From a pipe, the keys are read one at a time: the rest stays in the pipe.
TEST_P(ScriptKeys, FromAPipeTheRestStaysInThePipe) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ASSERT_EQ(::write(p[1], kScript.data(), kScript.size()), static_cast<ssize_t>(kScript.size()));
  ::close(p[1]);
  expect_taken_and_rest(p[0], GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Platform, ScriptKeys,
                         testing::Values(KeysCase{"None", 0}, KeysCase{"One", 1},
                                         KeysCase{"OneCommandString", 4},
                                         KeysCase{"TwoCommandStrings", 8}),
                         orvi_test::CaseName());

// At the end of the input the keyboard reports -1, and goes on doing so.
TEST(ScriptKeysEnd, EndOfInputStaysTheEnd) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ASSERT_EQ(::write(p[1], "x", 1), 1);
  ::close(p[1]);
  orvi::ScriptKeyboard keys(p[0]);
  EXPECT_EQ(keys.read_key(), 'x');
  EXPECT_EQ(keys.read_key(), -1);
  EXPECT_EQ(keys.read_key(), -1);
  ::close(p[0]);
}

}  // namespace
