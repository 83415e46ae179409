// At a terminal, an ESC that comes after a pause with more bytes waiting
// behind it starts a function key's sequence, which the console gives as
// one key. Bytes that turn out to make no sequence are keys as they came.
// A script's keys are never decoded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/read_command.h"
#include "support/captured_output.h"
#include "support/case_name.h"
#include "support/key_notation.h"
#include "support/scripted_keyboard.h"

namespace {

using orvi::FUNCTION_KEY;
using orvi_test::ScriptedKeyboard;

// Keys that arrive in bursts, as a terminal sends them: the first byte of
// a burst arrives after a pause, and the rest of it is waiting once the
// byte before has been taken.
orvi_test::MarkedKeys in_bursts(const std::vector<std::string>& bursts) {
  orvi_test::MarkedKeys marked;
  for (const std::string& burst : bursts) {
    for (std::size_t i = 0; i < burst.size(); ++i) {
      marked.keys += burst[i];
      marked.typed_ahead.push_back(i > 0);
    }
  }
  return marked;
}

// Every key read_key gives until the input ends.
std::vector<int> keys_read(const orvi_test::MarkedKeys& marked, bool terminal) {
  ScriptedKeyboard keys(marked);
  keys.set_terminal(terminal);
  orvi_test::CapturedOutput sink;
  orvi::Console console(keys, sink);
  std::vector<int> read;
  for (int key = console.read_key(); key >= 0; key = console.read_key()) read.push_back(key);
  return read;
}

std::vector<int> bytes(const std::string& s) {
  std::vector<int> v;
  for (char c : s) v.push_back(static_cast<unsigned char>(c));
  return v;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<int> kFunctionKey = {FUNCTION_KEY};

struct DecodeCase {
  const char* name;
  std::vector<std::string> bursts;
  std::vector<int> at_a_terminal;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class FunctionKeys : public testing::TestWithParam<DecodeCase> {};

TEST_P(FunctionKeys, AreOneKeyOnlyAfterAPause) {
  const DecodeCase& c = GetParam();
  const orvi_test::MarkedKeys marked = in_bursts(c.bursts);
  EXPECT_EQ(keys_read(marked, true), c.at_a_terminal);
  // From a script every byte is a key.
  EXPECT_EQ(keys_read(marked, false), bytes(marked.keys));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FunctionKeys,
    testing::Values(
        // The first key of an edit comes after a pause.
        DecodeCase{"UpAsTheFirstKey", {"\x1b[A"}, kFunctionKey},
        DecodeCase{"LeftAfterAKey", {"x", "\x1b[D"}, bytes("x") + kFunctionKey},
        DecodeCase{"Home", {"\x1b[H"}, kFunctionKey},
        DecodeCase{"EndWithAParameter", {"\x1b[4~"}, kFunctionKey},
        DecodeCase{"DeleteThenAKey", {"\x1b[3~", "y"}, kFunctionKey + bytes("y")},
        DecodeCase{"F5", {"\x1b[15~"}, kFunctionKey},
        DecodeCase{"ControlRightWithTwoParameters", {"\x1b[1;5C"}, kFunctionKey},
        DecodeCase{"AnIntermediateByte", {"\x1b[2 @"}, kFunctionKey},
        DecodeCase{"F1AsSs3", {"\x1bOP"}, kFunctionKey},
        DecodeCase{"LinuxConsoleF1", {"\x1b[[A"}, kFunctionKey},
        DecodeCase{"TwoArrowsAPauseApart", {"\x1b[A", "\x1b[B"}, kFunctionKey + kFunctionKey},
        // Bytes waiting behind the key before the ESC: a paste, all keys.
        DecodeCase{"PastedAfterAKey", {"x\x1b[1]"}, bytes("x\x1b[1]")},
        // A sequence right behind another is pasted too.
        DecodeCase{"SecondSequenceWithoutAPause", {"\x1b[A\x1b[B"}, kFunctionKey + bytes("\x1b[B")},
        // Nothing waiting behind the ESC: it is a key, and so is what
        // comes after the pause.
        DecodeCase{"EscAloneThenBracket", {"\x1b", "[A"}, bytes("\x1b[A")},
        DecodeCase{"EscEsc", {"\x1b\x1b"}, bytes("\x1b\x1b")},
        // Sequences that break off, or stop before their end: the ESC and
        // the bytes read after it are keys, in order.
        DecodeCase{"NotABracketOrO", {"\x1bx"}, bytes("\x1bx")},
        DecodeCase{"OWithoutAFinalByte", {"\x1bO1"}, bytes("\x1bO1")},
        DecodeCase{"ControlByteInsideTheSequence", {"\x1b[1\r"}, bytes("\x1b[1\r")},
        DecodeCase{"ParameterAfterAnIntermediate", {"\x1b[ 1"}, bytes("\x1b[ 1")},
        DecodeCase{"StopsBeforeTheFinalByte", {"\x1b[1", "A"}, bytes("\x1b[1A")},
        DecodeCase{"LinuxConsoleStopsBeforeItsLetter", {"\x1b[[", "A"}, bytes("\x1b[[A")},
        // The bytes given back count as waiting: the ESC among them starts
        // nothing.
        DecodeCase{"GivenBackEscStartsNothing", {"\x1bx\x1b[A"}, bytes("\x1bx\x1b[A")}),
    orvi_test::CaseName());

// In a command string a function key is refused with a bell and stored
// nowhere, and the string goes on: the ESC before it still waits for the
// ESC that ends the string.
TEST(FunctionKeysInACommandString, AreRefusedWithABell) {
  ScriptedKeyboard keys(in_bursts({"IHello \x1b", "\x1b[D", "\x1b"}));
  keys.set_terminal(true);
  orvi_test::CapturedOutput sink;
  orvi::CommandBuffer cmd;
  {
    orvi::Console console(keys, sink);
    ASSERT_TRUE(orvi::read_command(console, cmd));
    EXPECT_FALSE(console.string_failed());
  }
  EXPECT_EQ(sink.text, "*IHello $\a$\n");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cmd.command + 1),
                        static_cast<std::size_t>(cmd.command_length)),
            "IHello \x1b");
}

}  // namespace
