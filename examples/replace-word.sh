#!/bin/sh
# Replaces every occurrence of a word, in any case, through a whole file,
# page after page, and keeps the old file as the backup.
#
#   examples/replace-word.sh FILE OLD NEW
#
# The iteration repeats FN until it finds no more OLD (the failing search
# reports "?SRH" and ends the loop at the end of the file); EX, in the next
# command string, ends the edit. An iteration runs at most 32766 times, so
# one run replaces at most 32766 occurrences. Neither word may hold an ESC.
set -eu
[ $# -eq 3 ] || { echo "usage: $0 FILE OLD NEW" >&2; exit 2; }
printf '<FN%s\033%s\033>\033\033EX\033\033' "$2" "$3" | "${ORVI:-orvi}" "$1"
