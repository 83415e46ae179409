#!/usr/bin/env python3
"""Writes src/core/char_columns_table.cc: the columns a character takes on
a terminal, by the Unicode Character Database.

A character takes no column when its General Category is Mn or Me (combining
marks, whatever their width), two when its East Asian Width is W or F, else
one. The table holds the first two kinds as sorted, merged ranges.

Usage:
  tools/gen-char-columns.py                 fetch the 15.1.0 files from unicode.org
  tools/gen-char-columns.py --ucd DIR       read them from DIR (for example the
                                            directory of a unicode-data package)
  tools/gen-char-columns.py --python-unicodedata
                                            use this interpreter's own data, of
                                            whatever version it has, when the
                                            files cannot be had
The table is written to standard output.
"""

import argparse
import os
import re
import sys
import urllib.request

UNICODE_VERSION = "15.1.0"
BASE_URL = "https://www.unicode.org/Public/%s/ucd/" % UNICODE_VERSION
EAW_FILE = "EastAsianWidth.txt"
GC_FILE = "extracted/DerivedGeneralCategory.txt"
LAST_CODE_POINT = 0x10FFFF


def read_ucd_file(ucd_dir, name):
    if ucd_dir is None:
        with urllib.request.urlopen(BASE_URL + name, timeout=60) as reply:
            return reply.read().decode("utf-8")
    for candidate in (os.path.join(ucd_dir, name), os.path.join(ucd_dir, os.path.basename(name))):
        if os.path.exists(candidate):
            with open(candidate, encoding="utf-8") as f:
                return f.read()
    sys.exit("gen-char-columns: %s not found in %s" % (name, ucd_dir))


def file_version(text, stem):
    match = re.match(r"#\s*%s-(\d+\.\d+\.\d+)\.txt" % re.escape(stem), text)
    if not match:
        sys.exit("gen-char-columns: %s.txt has no version line" % stem)
    return match.group(1)


def property_values(text):
    """A list with the property value of every code point; the file's
    @missing lines give the values of code points it does not list."""
    values = [None] * (LAST_CODE_POINT + 1)

    def assign(field, value):
        first, _, last = field.strip().partition("..")
        lo = int(first, 16)
        hi = int(last, 16) if last else lo
        values[lo:hi + 1] = [value] * (hi - lo + 1)

    explicit = []
    for line in text.splitlines():
        missing = re.match(r"#\s*@missing:\s*([0-9A-Fa-f.]+)\s*;\s*(\w+)", line)
        if missing:
            assign(missing.group(1), missing.group(2))
            continue
        data = line.split("#", 1)[0].strip()
        if data:
            field, value = (part.strip() for part in data.split(";")[:2])
            explicit.append((field, value))
    for field, value in explicit:
        assign(field, value)
    return values


def columns_from_files(ucd_dir):
    eaw_text = read_ucd_file(ucd_dir, EAW_FILE)
    gc_text = read_ucd_file(ucd_dir, GC_FILE)
    version = file_version(eaw_text, "EastAsianWidth")
    if file_version(gc_text, "DerivedGeneralCategory") != version:
        sys.exit("gen-char-columns: the two files are of different versions")
    if ucd_dir is None and version != UNICODE_VERSION:
        sys.exit("gen-char-columns: fetched version %s, expected %s" % (version, UNICODE_VERSION))
    eaw = property_values(eaw_text)
    gc = property_values(gc_text)
    return version, [column_count(gc[cp], eaw[cp]) for cp in range(LAST_CODE_POINT + 1)]


# The East Asian Width of unassigned code points, as the @missing lines of
# EastAsianWidth.txt give it: W in these ranges, N elsewhere.
UNASSIGNED_WIDE = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF), (0x20000, 0x2FFFD),
                   (0x30000, 0x3FFFD)]


def columns_from_python():
    import unicodedata

    def width(cp):
        # The interpreter's data does not give unassigned code points their
        # default width.
        if unicodedata.category(chr(cp)) == "Cn":
            return "W" if any(lo <= cp <= hi for lo, hi in UNASSIGNED_WIDE) else "N"
        return unicodedata.east_asian_width(chr(cp))

    columns = [
        column_count(unicodedata.category(chr(cp)), width(cp)) for cp in range(LAST_CODE_POINT + 1)
    ]
    return unicodedata.unidata_version, columns


def column_count(category, width):
    if category in ("Mn", "Me"):
        return 0
    if width in ("W", "F"):
        return 2
    return 1


def ranges_of(columns, wanted):
    ranges = []
    start = None
    for cp, count in enumerate(columns + [None]):
        if count == wanted and start is None:
            start = cp
        elif count != wanted and start is not None:
            ranges.append((start, cp - 1))
            start = None
    return ranges


def table_lines(name, ranges):
    lines = ["const CodePointRange %s[] = {" % name]
    row = []
    for lo, hi in ranges:
        row.append("{0x%05X, 0x%05X}," % (lo, hi))
        if len(row) == 4:
            lines.append("    " + " ".join(row))
            row = []
    if row:
        lines.append("    " + " ".join(row))
    lines.append("};")
    lines.append("const int %s_COUNT = sizeof %s / sizeof %s[0];" % (name, name, name))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--ucd", metavar="DIR", help="read the UCD files from DIR")
    parser.add_argument("--python-unicodedata", action="store_true",
                        help="use the interpreter's own Unicode data")
    options = parser.parse_args()
    if options.python_unicodedata:
        version, columns = columns_from_python()
    else:
        version, columns = columns_from_files(options.ucd)
    out = [
        "// Generated by tools/gen-char-columns.py from Unicode %s; do not edit." % version,
        "",
        '#include "core/char_columns.h"',
        "",
        "namespace orvi {",
        "",
        'const char CHAR_COLUMNS_UNICODE_VERSION[] = "%s";' % version,
        "",
        "// General Category Mn or Me: no column.",
    ]
    out += table_lines("ZERO_COLUMN_RANGES", ranges_of(columns, 0))
    out += ["", "// East Asian Width W or F, and no combining mark: two columns."]
    out += table_lines("TWO_COLUMN_RANGES", ranges_of(columns, 2))
    out += ["", "}  // namespace orvi", ""]
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
