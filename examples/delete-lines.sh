#!/bin/sh
# Deletes every line that holds a word (in any case), through a whole file.
#
#   examples/delete-lines.sh FILE WORD
#
# N finds the word on this or a later page, 0L goes back to the start of
# its line and K deletes that line with its line end (LF, CR LF or a lone
# CR). The loop ends when N finds no more (it reports "?SRH"); EX ends the
# edit. An iteration runs at most 32766 times, so one run deletes at most
# 32766 lines.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 FILE WORD" >&2; exit 2; }
printf '<N%s\0330LK>\033\033EX\033\033' "$2" | "${ORVI:-orvi}" "$1"
