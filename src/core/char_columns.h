#pragma once

namespace orvi {

/// Code points lo to hi, both included.
struct CodePointRange {
  long lo;
  long hi;
};

/// The tables of char_columns_table.cc, sorted and merged, made by
/// tools/gen-char-columns.py from the Unicode Character Database.
extern const CodePointRange ZERO_COLUMN_RANGES[];
extern const int ZERO_COLUMN_RANGES_COUNT;
extern const CodePointRange TWO_COLUMN_RANGES[];
extern const int TWO_COLUMN_RANGES_COUNT;
/// The version of the Unicode data the tables were made from.
extern const char CHAR_COLUMNS_UNICODE_VERSION[];

/// The columns a character takes on the terminal: none for a combining mark
/// (General Category Mn or Me), two for East Asian Width W or F, else one.
/// No locale is consulted.
int char_columns(long code_point);

}  // namespace orvi
