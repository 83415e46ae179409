#!/bin/sh
# Deletes every line that holds a word (in any case), through a whole file.
#
#   examples/delete-lines.sh FILE WORD
#
# N finds the word on this or a later page, 0L goes back to the start of
# its line and K deletes that line with its line end. The loop ends when N
# finds no more (it reports "?SRH"); EX ends the edit. The file's lines must
# end with CR LF: on a file whose lines end with LF alone, a page is one line.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 FILE WORD" >&2; exit 2; }
printf '<N%s\0330LK>\033\033EX\033\033' "$2" | "${ORVI:-orvi}" "$1"
