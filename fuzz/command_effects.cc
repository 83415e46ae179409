/*
 * Works out anew what an editor command should have done and reports the first difference as text,
 * or an empty string when there is none. A short-lived EffectCheck picks a check by the command's
 * letters and compares the editor's present state with the pointer, z and text saved before the
 * command. Line commands find line ends through LineModel; deletions, insertions and searches
 * within the page build the expected text and compare the whole buffer. When the old z is unknown
 * (-1), checks that need the old page are skipped or weakened.
 */
#include "fuzz/command_effects.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/limits.h"
#include "core/utf8.h"

namespace orvi_fuzz {

namespace {

using orvi::Step;

// Line ends in the z characters of a buffer, which stay in place while the
// model is used; characters numbered from 1. The bytes of well-formed UTF-8
// characters are found by decoding from the start.
class LineModel {
 public:
  // text points at character 1 and is not copied, so it must outlive the model. The flags get z +
  // 1 entries so that they can be indexed by character number; entry 0 stays unused.
  LineModel(const unsigned char* text, int z)
      : t_(text), in_utf8_(static_cast<std::size_t>(z) + 1, false) {
    for (int i = 0; i < z;) {
      // Only the bytes C2 to F4 start a sequence.
      const int length = t_[i] < 0xC2 ? 0 : orvi::utf8_sequence_length(t_ + i, z - i);
      // A byte that starts no well-formed sequence stands alone. Stepping by one lets the very
      // next byte start a sequence.
      if (length == 0) {
        ++i;
        continue;
      }
      // i counts from 0 and characters from 1, hence the + 1: a two-byte sequence at offset 4
      // marks characters 5 and 6.
      for (int k = 0; k < length; ++k) in_utf8_[static_cast<std::size_t>(i + k + 1)] = true;
      i += length;
    }
  }
  // Character k counts as a CR: low seven bits 13, in no UTF-8 character.
  bool cr(int k) const { return (at(k) & 127) == orvi::CR && !in_utf8_[k]; }
  // Character k is the LF of a CR LF pair when it follows a CR.
  bool lf(int k) const { return (at(k) & 127) == orvi::LF; }
  // The whole byte must equal LF here, while lf() ignores the top bit: 8A can end a CR LF pair but
  // is no line end alone. The test for k == 1 comes first because cr(0) would read before the
  // text.
  bool lone_lf(int k) const { return at(k) == orvi::LF && (k == 1 || !cr(k - 1)); }

 private:
  unsigned char at(int k) const { return t_[k - 1]; }
  const unsigned char* const t_;
  std::vector<bool> in_utf8_;
};

// Serves one command: the constructor keeps references to the editor and to the saved state, so
// both must outlive it and stay unchanged until run() returns.
class EffectCheck {
 public:
  EffectCheck(const orvi::Editor& editor, const orvi::Command* command, int pos, Step step,
              const StateBefore& before)
      : command_(command),
        cmd_(editor.command),
        lf_file_(editor.edit.line_ends() == orvi::LineEnds::lf),
        b_(editor.buffer),
        pos_(pos),
        step_(step),
        p0_(before.pointer),
        z0_(before.z),
        t0_(before.text),
        arg_(editor.argument.arg),
        given_(editor.argument.arg_given),
        input_ended_(editor.edit.input.at_eof) {}

  std::string run() {
    // Letters that name no command must abandon and leave the pointer and z alone.
    if (command_ == nullptr) {
      abandons_unchanged();
      return failure_;
    }
    const orvi::Command& c = *command_;
    switch (c.first) {
      case '=':
      case '<':
      case '>':
        unchanged();
        break;
      case 'T':
      case 'V':
        continues();
        unchanged();
        break;
      case 'H':
        continues();
        if (c.second == 'T') {
          unchanged();
        } else {
          expect(b_.pointer == 0 && b_.z == 0, "HK leaves pointer and z at 0");
        }
        break;
      case 'C':
        // The target is wrapped to 16 bits before move() tests its range, so a large sum can turn
        // negative: pointer 10 with argument 32767 gives 32777, which wraps to -32759 and counts
        // as a move below 0.
        move(orvi::wrap16(p0_ + arg_), "C");
        break;
      case 'R':
        move(orvi::wrap16(p0_ - arg_), "R");
        break;
      case 'J':
        jump();
        break;
      case 'D':
        delete_characters();
        break;
      case 'K':
        kill_lines();
        break;
      case 'L':
        move_lines();
        break;
      case 'A':
        continues();
        expect(b_.pointer == p0_ && (z0_ < 0 || b_.z >= z0_), "A keeps the pointer, adds to z");
        break;
      case 'P':
        if (arg_ < 1) {
          // An unknown z (-1) takes the last branch below, which suits an empty page too, since
          // its pointer can only be 0.
          abandons_unchanged();
        } else if (z0_ == 0) {
          continues();
          unchanged();
        } else {
          continues();
          expect(b_.pointer == 0, "P leaves the pointer at 0");
        }
        break;
      case 'E':
        if (c.second == 'X') {
          expect(step_ == Step::end_edit && b_.z == 0 && input_ended_,
                 "EX ends the edit with the buffer and the rest of the input written");
        } else {
          expect(step_ == Step::end_edit, "EF ends the edit");
          unchanged();
        }
        break;
      case '^':
        expect(step_ == Step::quit, "^C quits");
        unchanged();
        break;
      case 'S':
      case 'N':
        search(text_start(c, pos_), c.first == 'N', false);
        break;
      case 'F':
        search(text_start(c, pos_), c.second == 'N', true);
        break;
      case 'I':
      case orvi::TAB:
        insert(text_start(c, pos_));
        break;
      default:
        // A command that gets a row in the table but no case here is reported, not passed over
        // unchecked.
        failure_ = std::string("no check for the command ") + c.name;
        break;
    }
    return failure_;
  }

 private:
  void expect(bool holds, const char* what) {
    // Only the first failure is kept, so the order of the checks decides which message is
    // reported.
    if (holds || !failure_.empty()) return;
    char text[200];
    std::snprintf(text, sizeof text, "%s: pointer %d -> %d, z %d -> %d, arg %d%s, %s", what, p0_,
                  b_.pointer, z0_, b_.z, arg_, given_ ? "" : " (none)",
                  step_ == Step::proceed   ? "continued"
                  : step_ == Step::abandon ? "abandoned"
                                           : "ended");
    failure_ = text;
  }

  // Character k of the buffer before the command.
  unsigned char before_at(int k) const { return static_cast<unsigned char>(t0_[k - 1]); }

  // The buffer must now hold `expected`, with the pointer at `pointer`.
  void expect_text(const std::string& expected, int pointer, const char* what) {
    // The size is compared before the bytes, so memcmp runs only when the buffer holds exactly as
    // many characters as expected. Character 1 is at text[1].
    expect(b_.pointer == pointer && b_.z == static_cast<int>(expected.size()) &&
               std::memcmp(b_.text + 1, expected.data(), expected.size()) == 0,
           what);
  }

  // Without the characters a + 1 to b of the buffer before the command.
  std::string before_without(int a, int b) const {
    // Needs 0 <= a <= b <= the old size. With "abcdef", a = 2 and b = 4 the result is "abef".
    return t0_.substr(0, static_cast<std::size_t>(a)) + t0_.substr(static_cast<std::size_t>(b));
  }

  void continues() { expect(step_ == Step::proceed, "the command continues"); }
  void abandons() { expect(step_ == Step::abandon, "the command abandons"); }
  void unchanged() {
    // Compares positions only, not the characters themselves.
    expect(b_.pointer == p0_ && (z0_ < 0 || b_.z == z0_), "pointer and z stay as they were");
  }
  void abandons_unchanged() {
    abandons();
    unchanged();
  }

  // C and R: off the page they abandon at the end they passed.
  void move(int p, const char* name) {
    if (z0_ < 0) return;
    expect(b_.z == z0_, name);
    if (p < 0) {
      abandons();
      expect(b_.pointer == 0, name);
    } else if (p > z0_) {
      abandons();
      expect(b_.pointer == z0_, name);
    } else {
      continues();
      expect(b_.pointer == p, name);
    }
  }

  void jump() {
    if (!given_) {
      continues();
      expect(b_.pointer == 0, "J alone goes to 0");
      return;
    }
    if (z0_ < 0) return;
    if (arg_ < 0) {
      abandons();
      expect(b_.pointer == 0, "nJ below 0 leaves the pointer at 0");
    } else if (arg_ > z0_) {
      abandons();
      // Unlike C, which stops at z, a jump too far stops one short of it: with z = 10, 11J leaves
      // the pointer at 9. An empty page gives 0.
      expect(b_.pointer == (z0_ > 0 ? z0_ - 1 : 0), "nJ past z leaves the pointer at z - 1");
    } else {
      continues();
      expect(b_.pointer == arg_, "nJ goes to n");
    }
  }

  void delete_characters() {
    if (z0_ < 0) return;
    const int n = arg_;
    if (n == 0) {
      continues();
      // A count that reaches past either end deletes nothing at all. With pointer 3 and z 10, 7D
      // removes the rest of the page, but 8D and -4D abandon.
      unchanged();
    } else if ((n > 0 && p0_ + n > z0_) || (n < 0 && -n > p0_)) {
      abandons_unchanged();
    } else if (n > 0) {
      continues();
      expect_text(before_without(p0_, p0_ + n), p0_, "nD deletes n after the pointer");
    } else {
      continues();
      expect_text(before_without(p0_ + n, p0_), p0_ + n, "-nD deletes n before the pointer");
    }
  }

  // K's scan done again on the buffer before it.
  void kill_lines() {
    continues();
    if (z0_ < 0) return;
    const LineModel m(reinterpret_cast<const unsigned char*>(t0_.data()),
                      static_cast<int>(t0_.size()));
    int n = arg_;
    const int p = p0_;
    if (n >= 1) {
      int e = p;
      for (;;) {
        // Running out of text before the n-th line end is no failure: everything up to z is
        // deleted.
        if (e + 1 > z0_) break;
        ++e;
        if (m.cr(e)) {
          // CR LF counts as one line end and goes as a whole: in "ab\r\ncd" from pointer 0, 1K
          // stops at e = 4 and leaves "cd".
          if (e < z0_ && m.lf(e + 1)) ++e;
          if (--n == 0) break;
        } else if (m.lone_lf(e) && --n == 0) {
          break;
        }
      }
      expect_text(before_without(p, e), p, "nK deletes to the end of the n-th line");
      return;
    }
    // A CR counts from p - 1 down, a lone LF from p down.
    int s = 0;
    // n rises from its value of 0 or less, and the line end met when it is 0 bounds the deletion.
    // In "a\nb\nc" with pointer 5, -1K passes the LF at 4 (n becomes 0) and stops at 2, leaving
    // "a\n". If no such end is found, s stays 0.
    for (int j = p; j >= 1; --j) {
      // A CR at p itself is left out: with an LF after it, s would become p + 1, beyond the
      // pointer. It also keeps j + 1 within the buffer.
      const bool cr_end = j < p && m.cr(j);
      if (!cr_end && !m.lone_lf(j)) continue;
      if (n++ == 0) {
        s = cr_end && m.lf(j + 1) ? j + 1 : j;
        break;
      }
    }
    expect_text(before_without(s, p), s, "-nK deletes back to the start of a line");
  }

  // L does not change the text, so its scan can be done again here on the
  // buffer as it is.
  void move_lines() {
    continues();
    if (z0_ < 0) return;
    expect(b_.z == z0_, "L keeps z");
    const int z = b_.z;
    const LineModel m(b_.text + 1, z);
    int n = arg_;
    int p = p0_;
    if (n >= 1) {
      for (;;) {
        // The forward scan halts before the last character and steps over it only if it is a lone
        // LF. From pointer 0, 1L ends at 2 in "abc" but at 3 in "ab\n".
        if (p + 1 >= z) {
          if (p + 1 == z && m.lone_lf(z)) p = z;
          break;
        }
        ++p;
        if (m.cr(p)) {
          // No bound test is needed: the check at the top of the loop leaves p below z here, so p
          // + 1 is at most z.
          if (m.lf(p + 1)) ++p;
          if (--n == 0) break;
        } else if (m.lone_lf(p) && --n == 0) {
          break;
        }
      }
    } else {
      for (;;) {
        if (p == 0) break;
        const int j = p;
        --p;
        if (m.cr(j) || m.lone_lf(j)) {
          // The line end at j bounds the wanted line, so the pointer goes just after it, past the
          // LF of a pair as well. Unlike in kill_lines, a CR right before the pointer counts, so
          // from between CR and LF, 0L moves forward by one.
          if (n == 0) {
            p = j;
            if (m.cr(j) && j < z && m.lf(j + 1)) ++p;
            break;
          }
          ++n;
        }
      }
    }
    expect(b_.pointer == p, "L moves by lines");
  }

  // Command characters start to end - 1 as text: in an LF file each CR,
  // with an LF right after it, is one LF.
  std::string typed(int start, int end) const {
    std::string t;
    for (int i = start; i < end; ++i) {
      const unsigned char c = cmd_.at(i);
      t += static_cast<char>(lf_file_ && c == orvi::CR ? orvi::LF : c);
      // The LF is skipped only if it lies inside the text, so CR LF gives one LF and a CR alone
      // also gives one.
      if (lf_file_ && c == orvi::CR && i + 1 < end && cmd_.at(i + 1) == orvi::LF) ++i;
    }
    return t;
  }

  // Whether the characters before the pointer are s, folded or exactly.
  bool before_pointer_is(const std::string& s, bool folded) const {
    const int length = static_cast<int>(s.size());
    // Keeps the index below from falling under character 1. An empty s matches at any pointer, as
    // after a replacement by nothing.
    if (b_.pointer < length) return false;
    for (int i = 0; i < length; ++i) {
      const unsigned char t = b_.text[b_.pointer - length + 1 + i];
      const unsigned char c = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
      if (folded ? orvi::fold(t) != orvi::fold(c) : t != c) return false;
    }
    return true;
  }

  void search(int start, bool on, bool replace) {
    if (arg_ < 1) {
      abandons_unchanged();
      return;
    }
    const int end = cmd_.find_esc(start);
    // An empty search string does nothing and continues, whatever the count, provided that it is
    // at least 1.
    if (end == start) {
      continues();
      unchanged();
      return;
    }
    const std::string string = typed(start, end);
    // S and N have no replacement: what follows their ESC is the next command.
    const std::string replacement = replace ? typed(end + 1, cmd_.find_esc(end + 1)) : "";
    const int length = static_cast<int>(string.size());
    const int replacement_length = static_cast<int>(replacement.size());
    // With the old page known, a search that stays on it can be repeated exactly. Otherwise pages
    // not seen here may be involved, and only the text before the pointer, or the state after a
    // failure, can be checked.
    if (!on && z0_ >= 0) {
      search_page(string, replace ? &replacement : nullptr);
      return;
    }
    if (step_ == Step::proceed) {
      if (replace) {
        expect(before_pointer_is(replacement, false), "the replacement stands before the pointer");
      } else {
        expect(before_pointer_is(string, true), "the match stands before the pointer");
        if (!on && z0_ >= 0) expect(b_.z == z0_, "S keeps z");
      }
      return;
    }
    abandons();
    // A replacement that does not fit also abandons, but with the match still in place before the
    // pointer, so the checks for a string not found must not be applied. The match is compared
    // folded because searching ignores case.
    const bool buffer_full = replace && before_pointer_is(string, true) &&
                             b_.z - length + replacement_length > orvi::BUFFER_SIZE;
    if (buffer_full) return;
    expect(b_.pointer == 0, "a failed search leaves the pointer at 0");
    if (on) expect(b_.z == 0, "a failed search on through the file leaves the buffer empty");
    if (!on && !replace && z0_ >= 0) expect(b_.z == z0_, "a failed S keeps z");
  }

  // The first k > from where s matches the text, ignoring the case of a-z;
  // 0 when there is none.
  static int find(const std::string& text, int from, const std::string& s) {
    const int z = static_cast<int>(text.size());
    const int length = static_cast<int>(s.size());
    // k counts from 1, which frees 0 to mean no match. In "abcab" with from = 1, searching for
    // "AB" gives 4, the last k that passes the bound (4 + 2 - 1 = 5).
    for (int k = from + 1; k + length - 1 <= z; ++k) {
      int i = 0;
      while (i < length && orvi::fold(static_cast<unsigned char>(text[k - 1 + i])) ==
                               orvi::fold(static_cast<unsigned char>(s[i]))) {
        ++i;
      }
      if (i == length) return k;
    }
    return 0;
  }

  // nS and nFS done again on the buffer before them; replacement is null
  // for S.
  void search_page(const std::string& string, const std::string* replacement) {
    const int length = static_cast<int>(string.size());
    std::string text = t0_;
    int p = p0_;
    for (int n = arg_; n > 0; --n) {
      const int k = find(text, p, string);
      if (k == 0) {
        abandons();
        // text holds the replacements made in earlier rounds: a later failure does not undo them.
        expect_text(text, 0, "a failed search leaves the pointer at 0");
        return;
      }
      if (replacement == nullptr) {
        // The next round starts one character after the start of this match, so matches may
        // overlap: 2S for "aa" in "aaaa" finds 1, then 2, and the pointer ends at 3.
        p = k;
        continue;
      }
      const int replacement_length = static_cast<int>(replacement->size());
      if (static_cast<int>(text.size()) - length + replacement_length > orvi::BUFFER_SIZE) {
        abandons();
        expect_text(text, k + length - 1, "a replacement that does not fit is not made");
        return;
      }
      text.replace(static_cast<std::size_t>(k - 1), static_cast<std::size_t>(length), *replacement);
      // Searching resumes after the replacement, so the inserted text is never matched again, even
      // when it contains the string.
      p = k - 1 + replacement_length;
    }
    continues();
    if (replacement == nullptr) p += length - 1;
    expect_text(text, p,
                replacement == nullptr ? "S moves after the match" : "FS replaces the matches");
  }

  void insert(int start) {
    if (z0_ < 0) return;
    if (given_) {
      // A count is allowed only with an empty text. For a tab, start is the tab itself, so a tab
      // with a count must abandon.
      if (cmd_.at(start) != orvi::ESC) {
        abandons_unchanged();
      } else if (step_ == Step::proceed) {
        std::string expected = t0_;
        // Only the low seven bits are used: 200I inserts character 72, and -1I inserts 127.
        expected.insert(static_cast<std::size_t>(p0_), 1, static_cast<char>(arg_ & 127));
        expect_text(expected, p0_ + 1, "nI inserts the character n & 127");
      } else {
        expect(z0_ + 1 > orvi::BUFFER_SIZE, "nI abandons only on a full buffer");
        unchanged();
      }
      return;
    }
    // For a tab the text begins with the tab itself, so it is inserted along with what follows it.
    const std::string text = typed(start, cmd_.find_esc(start));
    const int length = static_cast<int>(text.size());
    if (step_ == Step::proceed) {
      std::string expected = t0_;
      expected.insert(static_cast<std::size_t>(p0_), text);
      expect_text(expected, p0_ + length, "I inserts its text at the pointer");
    } else {
      expect(z0_ + length > orvi::BUFFER_SIZE, "I abandons only when the text would not fit");
      unchanged();
    }
  }

  const orvi::Command* const command_;
  // Read after the command has run, so the command string must still hold the command's text
  // arguments.
  const orvi::CommandBuffer& cmd_;
  const bool lf_file_;
  // The buffer after the command; p0_, z0_ and t0_ hold what it was before.
  const orvi::TextBuffer& b_;
  const int pos_;
  const Step step_;
  const int p0_;
  const int z0_;
  const std::string& t0_;
  const int arg_;
  const bool given_;
  const bool input_ended_;  ///< the end-of-file indicator after the command
  std::string failure_;
};

}  // namespace

// before must still describe the start of this command, so the caller may replace it with the new
// state only after this returns.
std::string check_command_effect(const orvi::Editor& editor, const orvi::Command* command,
                                 int command_char_pos, Step step, const StateBefore& before) {
  return EffectCheck(editor, command, command_char_pos, step, before).run();
}

// With the first letter at position 5, the text starts at 6 for S, at 7 for FS and at 5 for a tab,
// which is part of its own text.
int text_start(const orvi::Command& command, int command_char_pos) {
  if (command.first == orvi::TAB) return command_char_pos;
  return command_char_pos + (command.second == orvi::NO_SECOND ? 1 : 2);
}

}  // namespace orvi_fuzz
