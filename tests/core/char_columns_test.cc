#include "core/char_columns.h"

#include <gtest/gtest.h>

namespace {

using orvi::char_columns;

TEST(CharColumns, CombiningMarksTakeNoneWideCharactersTwoTheRestOne) {
  struct Case {
    long code_point;
    int columns;
  } cases[] = {
      {'a', 1},      {0x00A0, 1},  // no-break space
      {0x00E9, 1},                 // é
      {0x00AD, 1},                 // soft hyphen, a format character
      {0x0301, 0},                 // combining acute accent (Mn)
      {0x0488, 0},                 // combining Cyrillic hundred thousands sign (Me)
      {0x20DD, 0},                 // combining enclosing circle (Me)
      {0x0903, 1},                 // Devanagari sign visarga: a spacing mark (Mc)
      {0x1100, 2},                 // Hangul choseong kiyeok (W)
      {0x302A, 0},                 // ideographic level tone mark: Mn, though W
      {0x3000, 2},                 // ideographic space (F)
      {0x52A8, 2},                 // 动 (W)
      {0xAC00, 2},                 // Hangul syllable ga (W)
      {0xFF21, 2},                 // fullwidth A (F)
      {0xFF61, 1},                 // halfwidth ideographic full stop (H)
      {0x1F600, 2},                // grinning face (W)
      {0x036F, 0},                 // the last of the first block of combining marks
      {0x0370, 1},                 // Greek capital heta, right after them
      {0x1F3F0, 2},                // European castle, the last of a wide range (W)
      {0x1F3F1, 1},                // white pennant, right after it (N)
      {0x1F3F4, 2},                // waving black flag, a wide range of one (W)
      {0x20000, 2},                // a CJK ideograph of the second plane (W)
      {0x1FAE8, 2},                // shaking face, new in Unicode 15.0 (W)
      {0x0ECE, 0},                 // Lao yamakkan, new in Unicode 15.0 (Mn)
      {0x10EFD, 0},                // Arabic small low word sakta, new in 15.0 (Mn)
      {0x2EBF0, 2},                // CJK extension I, new in Unicode 15.1 (W)
      {0xE0100, 0},                // variation selector 17 (Mn)
      {0x10FFFF, 1},               // the last code point
  };
  for (const auto& c : cases) EXPECT_EQ(char_columns(c.code_point), c.columns) << c.code_point;
}

// The lookup is a binary search: each table must be sorted, its ranges
// disjoint and not adjacent (merged), and the two tables must not overlap.
TEST(CharColumns, TablesAreSortedMergedRanges) {
  const struct {
    const orvi::CodePointRange* ranges;
    int count;
  } tables[] = {{orvi::ZERO_COLUMN_RANGES, orvi::ZERO_COLUMN_RANGES_COUNT},
                {orvi::TWO_COLUMN_RANGES, orvi::TWO_COLUMN_RANGES_COUNT}};
  for (const auto& t : tables) {
    ASSERT_GT(t.count, 0);
    for (int i = 0; i < t.count; ++i) {
      EXPECT_LE(t.ranges[i].lo, t.ranges[i].hi) << i;
      if (i > 0) {
        EXPECT_GT(t.ranges[i].lo, t.ranges[i - 1].hi + 1) << i;
      }
    }
  }
  for (int i = 0; i < orvi::TWO_COLUMN_RANGES_COUNT; ++i) {
    const orvi::CodePointRange r = orvi::TWO_COLUMN_RANGES[i];
    EXPECT_EQ(char_columns(r.lo), 2) << r.lo;
    EXPECT_EQ(char_columns(r.hi), 2) << r.hi;
  }
}

// The table is generated from the data files of one Unicode version; a
// table generated from whatever data an interpreter happens to carry would
// give new characters the wrong width.
TEST(CharColumns, TableIsFromUnicode15_1) {
  EXPECT_STREQ(orvi::CHAR_COLUMNS_UNICODE_VERSION, "15.1.0");
}

}  // namespace
