// The line ends of K, L, T and V on LF, CR LF, mixed and UTF-8 text: a lone
// LF ends a line, a byte of a UTF-8 character never takes part in a line
// end, and 141 and 138 outside UTF-8 are still a CR and its LF.

#include <cstdlib>
#include <random>
#include <string>

#include "core/utf8.h"
#include "interpreter/command_case.h"
#include "support/case_name.h"

namespace {

// One row: the buffer, the pointer, the command, and what it leaves: the
// pointer, the buffer, and the characters it types out.
struct ScanCase {
  // Names a row in failure output, through the stream operator below. The prefix tells which text
  // the row scans, such as Lf for LF3 or Utf for UTF.
  const char* name;
  std::string buffer;
  // The number of characters before the pointer, from 0 to the buffer's size. In LF3 a 4 is just
  // after the first LF, between it and "two".
  int pointer;
  std::string command;
  int want_pointer;
  std::string want_buffer;
  // Raw characters, not the console's rendering of them; shown turns them into the transcript to
  // compare with. Empty for a command that types nothing.
  std::string want_typed;
};

// GoogleTest prints a parameter through this operator, so a failing row shows as its name rather
// than as raw bytes.
std::ostream& operator<<(std::ostream& os, const ScanCase& c) { return os << c.name; }

// What the console shows when these characters are typed out after the
// echo of an ESC.
std::string shown(const std::string& typed) {
  // The expected output comes from a second console fed one character at a time, so rows need not
  // spell out how control or high bytes are displayed. The ESC echo comes first because
  // run_scan_case does the same before its command; both transcripts must start from the same
  // console state.
  orvi_test::EditorHarness h("");
  h.echo_esc();
  h.console().begin_typeout();
  for (char c : typed) h.console().type_char(static_cast<unsigned char>(c));
  return h.transcript();
}

// Shared by the four suites below. Each row must end in proceed, even one whose range is empty,
// such as 0K at a line start. The checks are EXPECTs, so one failing row reports the step,
// pointer, buffer and output together.
void run_scan_case(const ScanCase& c) {
  orvi_test::EditorHarness h("");
  h.set_buffer(c.buffer, c.pointer);
  h.echo_esc();
  EXPECT_EQ(h.execute(c.command), orvi::Step::proceed);
  EXPECT_EQ(h.pointer(), c.want_pointer);
  EXPECT_EQ(h.buffer(), c.want_buffer);
  EXPECT_EQ(h.transcript(), shown(c.want_typed));
}

// "one" 1-3, LF 4, "two" 5-7, LF 8, "three" 9-13.
const std::string LF3 = "one\ntwo\nthree";
// "one" 1-3, CR 4, LF 5, "two" 6-8, CR 9, LF 10, "three" 11-15.
const std::string CRLF3 = "one\r\ntwo\r\nthree";
// "one" 1-3, CR 4, LF 5, "two" 6-8, LF 9, "three" 10-14, CR 15, "four"
// 16-19.
const std::string MIXED = "one\r\ntwo\nthree\rfour";
// "a" 1, C7 8D 2-3, LF 4, "b" 5, C3 8A 6-7, CR 8, LF 9, E5 8A A8 10-12,
// LF 13: 141 and 138 inside characters, so the LFs at 4 and 13 are lone.
const std::string UTF = "a\xc7\x8d\nb\xc3\x8a\r\n\xe5\x8a\xa8\n";
// "a" 1, 141 2, 138 3, "b" 4, 141 5, "c" 6, LF 7, 141 8, LF 9, "d" 10:
// outside UTF-8, 141 is a CR and 138 after it its LF.
const std::string HIGH =
    "a\x8d\x8a"
    "b\x8d"
    "c\n\x8d\nd";

// With a count of 1 or more, K and T work from the pointer through the nth line end, and L moves
// there. An LF whose CR lies just before the pointer is not lone: K at 4 in CRLF3 passes the LF at
// 5 and deletes up to 10, leaving "one\r" and "three". Without a line end ahead, K and T run to
// the end of the buffer, while L stops one character short of it, at 12 in LF3.
class ForwardScans : public testing::TestWithParam<ScanCase> {};
TEST_P(ForwardScans, CountLoneLfs) { run_scan_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, ForwardScans,
    testing::Values(
        ScanCase{"Lf_K", LF3, 0, "K$", 0, "two\nthree", ""},
        ScanCase{"Lf_KAfterLoneLf", LF3, 4, "K$", 4, "one\nthree", ""},
        ScanCase{"Lf_2K", LF3, 1, "2K$", 1, "othree", ""},
        ScanCase{"Lf_T", LF3, 4, "T$", 4, LF3, "two\n"},
        ScanCase{"Lf_2T", LF3, 0, "2T$", 0, LF3, "one\ntwo\n"},
        ScanCase{"Lf_L", LF3, 0, "L$", 4, LF3, ""}, ScanCase{"Lf_2L", LF3, 2, "2L$", 8, LF3, ""},
        ScanCase{"Lf_LOnTheLastLineStopsBeforeZ", LF3, 9, "L$", 12, LF3, ""},
        ScanCase{"Lf_V", LF3, 6, "V$", 6, LF3, "two\n"},
        ScanCase{"Lf_2V", LF3, 6, "2V$", 6, LF3, LF3},
        ScanCase{"CrLf_KBeforeCr", CRLF3, 3, "K$", 3, "onetwo\r\nthree", ""},
        ScanCase{"CrLf_KBetweenCrAndLf", CRLF3, 4, "K$", 4, "one\rthree", ""},
        ScanCase{"CrLf_TBetweenCrAndLf", CRLF3, 4, "T$", 4, CRLF3, "\ntwo\r\n"},
        ScanCase{"CrLf_LBetweenCrAndLf", CRLF3, 4, "L$", 10, CRLF3, ""},
        ScanCase{"CrLf_VBetweenCrAndLf", CRLF3, 4, "V$", 4, CRLF3, "one\r\ntwo\r\n"},
        ScanCase{"CrLf_2T", CRLF3, 0, "2T$", 0, CRLF3, "one\r\ntwo\r\n"},
        ScanCase{"Mixed_2K", MIXED, 0, "2K$", 0, "three\rfour", ""},
        ScanCase{"Mixed_KAfterLoneLf", MIXED, 9, "K$", 9, "one\r\ntwo\nfour", ""},
        ScanCase{"Mixed_2L", MIXED, 5, "2L$", 15, MIXED, ""},
        ScanCase{"Mixed_2T", MIXED, 5, "2T$", 5, MIXED, "two\nthree\r"},
        ScanCase{"Mixed_2V", MIXED, 7, "2V$", 7, MIXED, "one\r\ntwo\nthree\r"},
        ScanCase{"Utf_K", UTF, 0, "K$", 0, "b\xc3\x8a\r\n\xe5\x8a\xa8\n", ""},
        ScanCase{"Utf_KBeforeCharacter", UTF, 1, "K$", 1, "ab\xc3\x8a\r\n\xe5\x8a\xa8\n", ""},
        ScanCase{"Utf_2K", UTF, 4, "2K$", 4, "a\xc7\x8d\n", ""},
        ScanCase{"Utf_T", UTF, 4, "T$", 4, UTF, "b\xc3\x8a\r\n"},
        ScanCase{"Utf_2T", UTF, 0, "2T$", 0, UTF, "a\xc7\x8d\nb\xc3\x8a\r\n"},
        ScanCase{"Utf_L", UTF, 0, "L$", 4, UTF, ""}, ScanCase{"Utf_2L", UTF, 0, "2L$", 9, UTF, ""},
        ScanCase{"Utf_VInsideACharacter", UTF, 11, "V$", 11, UTF, "\xe5\x8a\xa8\n"},
        ScanCase{"High_K", HIGH, 0, "K$", 0,
                 "b\x8d"
                 "c\n\x8d\nd",
                 ""},
        ScanCase{"High_KLone141", HIGH, 3, "K$", 3,
                 "a\x8d\x8a"
                 "c\n\x8d\nd",
                 ""},
        ScanCase{"High_LLone141", HIGH, 3, "L$", 5, HIGH, ""},
        ScanCase{"High_LAfterLone141", HIGH, 5, "L$", 7, HIGH, ""},
        ScanCase{"High_L141Lf", HIGH, 7, "L$", 9, HIGH, ""},
        ScanCase{"High_T", HIGH, 0, "T$", 0, HIGH, "a\x8d\x8a"}),
    orvi_test::CaseName());

// With a count of 0 or less, K and T work from a line start up to the pointer. A lone LF or a
// whole CR LF just before the pointer already ends the previous line, so 0K at 4 in LF3 deletes
// nothing. A CR just before the pointer does not count: 0K at 15 in MIXED goes back to 9 and
// deletes "three\r".
class BackwardScans : public testing::TestWithParam<ScanCase> {};
TEST_P(BackwardScans, EndTheLineAtALoneLf) { run_scan_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, BackwardScans,
    testing::Values(ScanCase{"Lf_0KAfterLoneLf", LF3, 4, "0K$", 4, LF3, ""},
                    ScanCase{"Lf_0TAfterLoneLf", LF3, 4, "0T$", 4, LF3, ""},
                    ScanCase{"Lf_0K", LF3, 6, "0K$", 4, "one\no\nthree", ""},
                    ScanCase{"Lf_MinusK", LF3, 6, "-K$", 0, "o\nthree", ""},
                    ScanCase{"Lf_MinusKAtALineStart", LF3, 8, "-K$", 4, "one\nthree", ""},
                    ScanCase{"Lf_0TAtTheEnd", LF3, 13, "0T$", 13, LF3, "three"},
                    ScanCase{"Lf_MinusT", LF3, 13, "-T$", 13, LF3, "two\nthree"},
                    ScanCase{"Lf_2VAfterLoneLf", LF3, 8, "2V$", 8, LF3, "two\nthree"},
                    ScanCase{"CrLf_2VAfterCrLf", CRLF3, 10, "2V$", 10, CRLF3, "two\r\nthree"},
                    ScanCase{"CrLf_0KAfterCrLf", CRLF3, 5, "0K$", 5, CRLF3, ""},
                    ScanCase{"CrLf_0KBetweenCrAndLf", CRLF3, 4, "0K$", 0, "\ntwo\r\nthree", ""},
                    ScanCase{"CrLf_0TBetweenCrAndLf", CRLF3, 4, "0T$", 4, CRLF3, "one\r"},
                    ScanCase{"CrLf_MinusT", CRLF3, 12, "-T$", 12, CRLF3, "two\r\nth"},
                    ScanCase{"CrLf_2V", CRLF3, 7, "2V$", 7, CRLF3, CRLF3},
                    ScanCase{"Mixed_0KAfterLoneLf", MIXED, 9, "0K$", 9, MIXED, ""},
                    ScanCase{"Mixed_0TAfterLoneCr", MIXED, 15, "0T$", 15, MIXED, "three\r"},
                    ScanCase{"Mixed_0KAfterLoneCr", MIXED, 15, "0K$", 9, "one\r\ntwo\nfour", ""},
                    ScanCase{"Mixed_MinusK", MIXED, 19, "-K$", 9, "one\r\ntwo\n", ""},
                    ScanCase{"Mixed_MinusTAfterLoneLf", MIXED, 9, "-T$", 9, MIXED, "two\n"},
                    ScanCase{"Utf_0KAfterLoneLf", UTF, 4, "0K$", 4, UTF, ""},
                    ScanCase{"Utf_0KAfterACharacter", UTF, 3, "0K$", 0,
                             "\nb\xc3\x8a\r\n\xe5\x8a\xa8\n", ""},
                    ScanCase{"Utf_0T", UTF, 7, "0T$", 7, UTF, "b\xc3\x8a"},
                    ScanCase{"Utf_MinusK", UTF, 13, "-K$", 9, "a\xc7\x8d\nb\xc3\x8a\r\n", ""},
                    ScanCase{"High_0KAfterLoneLf", HIGH, 7, "0K$", 7, HIGH, ""},
                    ScanCase{"High_0KAfter141Lf", HIGH, 9, "0K$", 9, HIGH, ""},
                    ScanCase{"High_0KAfterLone141", HIGH, 5, "0K$", 3,
                             "a\x8d\x8a"
                             "c\n\x8d\nd",
                             ""},
                    ScanCase{"High_0T", HIGH, 10, "0T$", 10, HIGH, "d"}),
    orvi_test::CaseName());

// L with a count of 0 or less also counts a CR directly before the pointer, which K and T pass
// over. Between a CR and its LF, 0L therefore moves forward: in CRLF3 it goes from 4 to 5, where
// 0K from the same place reaches back to 0.
class LinesBack : public testing::TestWithParam<ScanCase> {};
TEST_P(LinesBack, StopAfterALoneLf) { run_scan_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, LinesBack,
    testing::Values(ScanCase{"Lf_0L", LF3, 6, "0L$", 4, LF3, ""},
                    ScanCase{"Lf_0LAfterLoneLf", LF3, 4, "0L$", 4, LF3, ""},
                    ScanCase{"Lf_MinusLAfterLoneLf", LF3, 4, "-L$", 0, LF3, ""},
                    ScanCase{"Lf_MinusL", LF3, 10, "-L$", 4, LF3, ""},
                    ScanCase{"CrLf_0LBetweenCrAndLf", CRLF3, 4, "0L$", 5, CRLF3, ""},
                    ScanCase{"CrLf_0LAfterCrLf", CRLF3, 5, "0L$", 5, CRLF3, ""},
                    ScanCase{"Mixed_MinusL", MIXED, 12, "-L$", 5, MIXED, ""},
                    ScanCase{"Mixed_0LAfterLoneCr", MIXED, 16, "0L$", 15, MIXED, ""},
                    ScanCase{"Utf_MinusL", UTF, 13, "-L$", 9, UTF, ""},
                    ScanCase{"Utf_0LAfterACharacter", UTF, 12, "0L$", 9, UTF, ""},
                    ScanCase{"High_MinusL", HIGH, 10, "-L$", 7, HIGH, ""}),
    orvi_test::CaseName());

// L normally stops one character before the end, but a final lone LF or CR LF is stepped over:
// "ab\n" ends at 3, "ab\r" only at 2. Starting between a CR and a final LF, the pointer stays put.
// In "\xc7\x8d\n" the 141 belongs to a character, so the LF after it is lone and L from 2 reaches
// 3.
class LinesForwardAtTheEnd : public testing::TestWithParam<ScanCase> {};
TEST_P(LinesForwardAtTheEnd, StepOntoAFinalLoneLf) { run_scan_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, LinesForwardAtTheEnd,
    testing::Values(ScanCase{"Lf_FinalLoneLf", "ab\n", 0, "L$", 3, "ab\n", ""},
                    ScanCase{"Lf_FromOneBefore", "ab\n", 2, "L$", 3, "ab\n", ""},
                    ScanCase{"Lf_AfterCrLf", "a\r\n\n", 3, "L$", 4, "a\r\n\n", ""},
                    ScanCase{"Lf_2LCountsIt", "a\r\n\n", 0, "2L$", 4, "a\r\n\n", ""},
                    ScanCase{"Lf_3LStopsThere", "a\nb\n", 0, "3L$", 4, "a\nb\n", ""},
                    ScanCase{"CrLf_FinalPair", "ab\r\n", 1, "L$", 4, "ab\r\n", ""},
                    ScanCase{"CrLf_BetweenCrAndFinalLf", "ab\r\n", 3, "L$", 3, "ab\r\n", ""},
                    ScanCase{"Cr_FinalCrNeverSteppedOver", "ab\r", 0, "L$", 2, "ab\r", ""},
                    ScanCase{"Utf_AfterACharacter", UTF, 9, "L$", 13, UTF, ""},
                    ScanCase{"High_After141IsNotLone", "a\x8d\n", 1, "L$", 3, "a\x8d\n", ""},
                    ScanCase{"High_BetweenLone141AndLf", "a\x8d\n", 2, "L$", 2, "a\x8d\n", ""},
                    ScanCase{"Utf_After141InACharacter", "\xc7\x8d\n", 2, "L$", 3, "\xc7\x8d\n",
                             ""}),
    orvi_test::CaseName());

// The scans as they were before lone LFs and UTF-8 counted: a line end is
// a byte whose low seven bits are 13, with the next byte in the buffer when
// its low seven bits are 10. Characters are numbered from 1.
struct OldScans {
  // A reference, not a copy: the string must outlive this object and stay unchanged while the
  // scans run.
  const std::string& t;
  int z() const { return static_cast<int>(t.size()); }
  // The cast keeps a high byte from turning negative, and the mask makes 141 count as 13. k must
  // be at least 1, since 0 would read before the text.
  bool cr(int k) const { return (static_cast<unsigned char>(t[k - 1]) & 127) == 13; }
  bool lf(int k) const { return (static_cast<unsigned char>(t[k - 1]) & 127) == 10; }

  // Returns the offset just after the nth line end, or z if there are fewer. In "a\r\nb" from 0
  // with n = 1, the CR is character 2 and its LF character 3, so the result is 3. A count of 0
  // drops to -1 at the first line end and never meets the test, so the scan runs to z; 0V relies
  // on this.
  int forward_end(int p, int n) const {
    int e = p;
    for (;;) {
      if (e >= z()) return z();
      ++e;
      if (cr(e)) {
        if (e < z() && lf(e + 1)) ++e;
        if (--n == 0) return e;
      }
    }
  }
  // Takes n of 0 or less: 0 finds the start of the current line, -1 the line before it. It steps
  // back before testing, so a CR directly before p is passed over. In "a\rb\rc" from 5 with n =
  // -1, the CR at 4 raises n to 0 and the CR at 2 then gives 2.
  int backward_start(int p, int n) const {
    int s = p;
    for (;;) {
      if (s == 0) return 0;
      --s;
      // s can just have become 0, and cr(0) would index before the first byte.
      if (s >= 1 && cr(s)) {
        if (n == 0) return lf(s + 1) ? s + 1 : s;
        ++n;
      }
    }
  }
  int lines(int p, int n) const {
    if (n >= 1) {
      for (;;) {
        // Stops while one character is still ahead, so a final character is passed only as the LF
        // of a CR. This also guarantees that p + 1 is a valid character number in the lf test
        // below.
        if (p + 1 >= z()) return p;
        ++p;
        if (cr(p)) {
          if (lf(p + 1)) ++p;
          if (--n == 0) return p;
        }
      }
    }
    for (;;) {
      if (p == 0) return 0;
      // Tests the character directly before the pointer first, unlike backward_start. j can equal
      // z here, hence the bound before j + 1 is read; j + 1 may lie past the starting pointer.
      const int j = p--;
      if (cr(j)) {
        if (n == 0) return (j < z() && lf(j + 1)) ? j + 1 : j;
        ++n;
      }
    }
  }
};

// Whether the text holds a lone LF or a well-formed UTF-8 character.
bool has_new_line_ends(const std::string& t) {
  const auto* s = reinterpret_cast<const unsigned char*>(t.data());
  const long z = static_cast<long>(t.size());
  for (long i = 0; i < z; ++i) {
    // A preceding 141 counts as a CR here, so 141 LF is not a lone LF. If that 141 is part of a
    // character, the other test rejects the text instead.
    if (s[i] == 10 && (i == 0 || (s[i - 1] & 127) != 13)) return true;
    if (orvi::utf8_sequence_length(s + i, z - i) != 0) return true;
  }
  return false;
}

// Compares the editor with OldScans on random short texts where both rules must agree. For each
// round the expected buffer, pointer and output are worked out first, then the real command is
// run.
TEST(LineScans, WithoutLoneLfOrUtf8DoWhatTheyDidBefore) {
  // Bytes that make line ends and bytes that could start or continue a
  // UTF-8 character; buffers that form a lone LF or a character are left
  // out.
  const unsigned char alphabet[] = {'a', 'b', 13, 13, 10, 141, 138, 10, 0xC3, 0xE5, 0x8A, 0xA8};
  // The editor runs text, while the expectation is computed from letter and n, so the three must
  // agree in every entry.
  struct Command {
    const char* text;
    char letter;
    int n;
  };
  const Command commands[] = {
      {"K$", 'K', 1},  {"0K$", 'K', 0},  {"-K$", 'K', -1}, {"2K$", 'K', 2},   {"-2K$", 'K', -2},
      {"T$", 'T', 1},  {"0T$", 'T', 0},  {"-T$", 'T', -1}, {"2T$", 'T', 2},   {"-2T$", 'T', -2},
      {"V$", 'V', 1},  {"2V$", 'V', 2},  {"0V$", 'V', 0},  {"-2V$", 'V', -2}, {"L$", 'L', 1},
      {"0L$", 'L', 0}, {"-L$", 'L', -1}, {"2L$", 'L', 2},  {"-2L$", 'L', -2}, {"3L$", 'L', 3}};
  // A fixed seed, with plain remainders instead of a library distribution, gives the same cases on
  // each run.
  std::mt19937 random(2024);
  // Both harnesses live through all rounds and their transcripts keep growing, which is why each
  // round compares only what was added after a remembered size.
  orvi_test::EditorHarness h("");
  orvi_test::EditorHarness reference("");
  for (int round = 0; round < 6000; ++round) {
    std::string t(random() % 14, 'a');
    for (char& c : t) c = static_cast<char>(alphabet[random() % sizeof alphabet]);
    // A skipped text still uses up a round, so fewer than 6000 comparisons may be made.
    if (has_new_line_ends(t)) continue;
    const OldScans old{t};
    // The added 1 allows a pointer at the very end and keeps the divisor above zero for an empty
    // text.
    const int p = static_cast<int>(random() % (t.size() + 1));
    const Command& c = commands[random() % (sizeof commands / sizeof commands[0])];
    std::string want_buffer = t;
    int want_pointer = p;
    int a = p;
    int b = p;
    if (c.letter == 'L') {
      want_pointer = old.lines(p, c.n);
    } else if (c.letter == 'V') {
      // V ignores the sign, so -2V expects the same as 2V: from one line before the current one
      // through the second line end ahead. With 0 the range is the whole buffer.
      const int m = std::abs(c.n);
      a = m == 0 ? 0 : old.backward_start(p, 1 - m);
      b = old.forward_end(p, m);
    } else {
      // a and b bound the range that K deletes or T types. One side is always the pointer: the
      // left for a count of 1 or more, the right otherwise.
      a = c.n >= 1 ? p : old.backward_start(p, c.n);
      b = c.n >= 1 ? old.forward_end(p, c.n) : p;
    }
    if (c.letter == 'K') {
      want_buffer.erase(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
      // After a backward K the text before the pointer is gone, so the pointer falls back to a;
      // after a forward K, a is p already.
      want_pointer = a;
    }
    std::string want_shown;
    if (c.letter == 'T' || c.letter == 'V') {
      const std::size_t before = reference.transcript().size();
      reference.echo_esc();
      reference.console().begin_typeout();
      for (int k = a; k < b; ++k) {
        reference.console().type_char(static_cast<unsigned char>(t[k]));
      }
      // Closes the typeout because this harness is used again in later rounds; shown discards its
      // own.
      reference.console().end_typeout();
      want_shown = reference.transcript().substr(before);
    }
    // Taken before echo_esc, so for K and L, where want_shown stays empty, the echo and the
    // command together must add nothing.
    const std::size_t before = h.transcript().size();
    h.set_buffer(t, p);
    h.echo_esc();
    h.execute(c.text);
    // ASSERT ends the test at the first mismatch, and the message gives the command and the
    // pointer that led to it.
    ASSERT_EQ(h.buffer(), want_buffer) << c.text << " at " << p;
    ASSERT_EQ(h.pointer(), want_pointer) << c.text << " at " << p;
    ASSERT_EQ(h.transcript().substr(before), want_shown) << c.text << " at " << p;
  }
}

}  // namespace
