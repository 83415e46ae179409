#!/usr/bin/env bash
# Runs every example script on a copy of its fixture and compares the
# edited file byte for byte with the expected one, and the backup with the
# fixture. Also checks the exit status and that no temporary file is left.
#
#   examples/check.sh [BINARY]      (default: build/orvi)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="${1:-$here/../build/orvi}"
case "$binary" in /*) ;; *) binary="$PWD/$binary" ;; esac
[ -x "$binary" ] || { echo "examples: no editor at $binary" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# run DIR NAME SCRIPT ARGS... : runs the script in DIR on a fresh copy of
# fixtures/NAME.txt, with no input, its output and console kept in DIR;
# sets status to its exit status.
run() {
  local dir="$1" name="$2" script="$3"
  shift 3
  mkdir -p "$dir"
  cp "$here/fixtures/$name.txt" "$dir/$name.txt"
  status=0
  (cd "$dir" && ORVI="$binary" sh "$here/$script" "$name.txt" "$@" </dev/null \
     >"$dir/stdout" 2>"$dir/console") || status=$?
}

# check NAME SCRIPT ARGS... : the fixture is fixtures/NAME.txt, the expected
# file fixtures/NAME.expected.
check() {
  local name="$1" script="$2"
  shift 2
  local dir="$work/$name" status
  run "$dir" "$name" "$script" "$@"
  local ok=1
  if [ "$status" -ne 0 ]; then
    echo "FAIL $name: exit status $status" >&2; ok=0
  fi
  if ! cmp "$dir/$name.txt" "$here/fixtures/$name.expected" >&2; then
    echo "FAIL $name: edited file differs from fixtures/$name.expected" >&2; ok=0
  fi
  if ! cmp "$dir/$name.bak" "$here/fixtures/$name.txt" >&2; then
    echo "FAIL $name: backup differs from the fixture" >&2; ok=0
  fi
  if [ -e "$dir/$name.tmp" ]; then
    echo "FAIL $name: output file $name.tmp left behind" >&2; ok=0
  fi
  if [ "$ok" -eq 1 ]; then
    echo "ok   $name"
  else
    echo "---- console of $name:" >&2
    cat -A "$dir/console" >&2
    failures=$((failures + 1))
  fi
}

# refused NAME SCRIPT ARGS... : the script refuses the words with status 2
# and a message, and leaves the fixture alone, with no backup.
refused() {
  local name="$1" script="$2"
  shift 2
  local dir="$work/refused-$name" status
  run "$dir" "$name" "$script" "$@"
  if [ "$status" -eq 2 ] && grep -q "no ESC and no '<'" "$dir/console" &&
     cmp -s "$dir/$name.txt" "$here/fixtures/$name.txt" && [ ! -e "$dir/$name.bak" ]; then
    echo "ok   $name refuses $(printf "%s " "$@" | cat -v)"
  else
    echo "FAIL $name: the words $(printf "%s " "$@" | cat -v)were not refused (status $status)" >&2
    cat -A "$dir/console" >&2
    failures=$((failures + 1))
  fi
}

check replace-word replace-word.sh colour color
refused replace-word replace-word.sh colour '<b>'
refused replace-word replace-word.sh '<colour' color
refused replace-word replace-word.sh "$(printf 'col\033our')" color
check delete-lines delete-lines.sh done
check insert-header insert-header.sh "Report of 22 December"
# The same edits on files whose lines end with LF alone.
check replace-word-lf replace-word.sh colour color
check delete-lines-lf delete-lines.sh done
check insert-header-lf insert-header.sh "Report of 22 December"

if [ "$failures" -ne 0 ]; then
  echo "examples: $failures failed" >&2
  exit 1
fi
echo "examples: all passed"
