#!/bin/sh
# Replaces every occurrence of a word, in any case, through a whole file,
# page after page, and keeps the old file as the backup.
#
#   examples/replace-word.sh FILE OLD NEW
#
# The iteration repeats FN until it finds no more OLD (the failing search
# reports "?SRH" and ends the loop at the end of the file); EX, in the next
# command string, ends the edit. An iteration runs at most 32766 times, so
# one run replaces at most 32766 occurrences. The exit status is the
# editor's: 0 when the loop replaced at least once, 2 when OLD was not
# found at all.
#
# Neither word may hold an ESC or a "<": an ESC would end the word early,
# and the loop goes back to the nearest "<" before its end, even one inside
# a word. Such words are refused with status 2 and the file is not touched.
set -eu
[ $# -eq 3 ] || { echo "usage: $0 FILE OLD NEW" >&2; exit 2; }
esc=$(printf '\033')
for word in "$2" "$3"; do
  case "$word" in
    *"$esc"* | *"<"*)
      echo "$0: a word may hold no ESC and no '<'; nothing was edited" >&2
      exit 2
      ;;
  esac
done
printf '<FN%s\033%s\033>\033\033EX\033\033' "$2" "$3" | "${ORVI:-orvi}" "$1"
