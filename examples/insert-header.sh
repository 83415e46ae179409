#!/bin/sh
# Inserts a line of text at the start of a file.
#
#   examples/insert-header.sh FILE TEXT
#
# After the first page is read the pointer is at the start of the file;
# I inserts TEXT and, from the byte 13 (\r, the Enter key), a line end in
# the file's style: LF in a file whose lines end with LF (or an empty
# file), CR LF in a file whose lines end with CR LF.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 FILE TEXT" >&2; exit 2; }
printf 'I%s\r\033\033EX\033\033' "$2" | "${ORVI:-orvi}" "$1"
