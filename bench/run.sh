#!/usr/bin/env bash
# Times orvi against cat, a syncing dd, sed and (where installed) ed on a
# generated text file with CR LF line ends (and, for W5, on the same text
# with LF line ends), and checks that every program produced the same
# output.
#
#   bench/run.sh [-n RUNS] [-m MEGABYTES] [-b ORVI_BINARY] [WORK_DIRECTORY]
#
# The work directory defaults to a fresh one under $TMPDIR (or /tmp); it
# needs room for about eight times the file. Every command runs with
# LC_ALL=C, after a `sync`, so that no run pays for the write-back of
# another; the runs of the different programs are interleaved.
#
#   W1  copy-through: orvi with EX$$, against dd bs=1M conv=fsync (and cat)
#   W2  replace everywhere: <FNneedle$pin$>$$EX$$, against sed (and ed, on
#       the small file only: ed needs minutes for the large one)
#   W3  search for an absent string: NXYZZY$$EX$$, against W1
#   W4  peak resident size of orvi on a small and on the large file
#   W5  delete the lines that hold a word: <Nneedle$0LK>$$EX$$, on the CR LF
#       and on the LF file, against sed '/needle/Id' with its output synced
#   console: write calls of HT on one page under a pseudo-terminal (strace)
set -euo pipefail
export LC_ALL=C

runs=5
megabytes=256
orvi=""
while getopts "n:m:b:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    m) megabytes=$OPTARG ;;
    b) orvi=$OPTARG ;;
    *) sed -n '5p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
here=$(cd "$(dirname "$0")" && pwd)
[ -n "$orvi" ] || orvi="$here/../build/orvi"
orvi=$(cd "$(dirname "$orvi")" && pwd)/$(basename "$orvi")
[ -x "$orvi" ] || { echo "no orvi binary at $orvi (build first, or give -b)" >&2; exit 2; }
if [ $# -ge 1 ]; then
  work=$1
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/orvi-bench.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
work=$(cd "$work" && pwd)
cd "$work"

# The helper that generates the data and times the runs is a target of the
# build that made orvi, built only on request.
tool=$(dirname "$orvi")/bench_tool
cmake --build "$(dirname "$orvi")" --target bench_tool >/dev/null

large=$((megabytes * 1024 * 1024))
small=$((large / 16))
needles=$("$tool" generate "$large" large.txt)
"$tool" generate "$small" small.txt >/dev/null
printf 'EX\033\033' >w1.keys
printf '<FNneedle\033pin\033>\033\033EX\033\033' >w2.keys
printf 'NXYZZY\033\033EX\033\033' >w3.keys
printf 'g/[nN][eE][eE][dD][lL][eE]/s//pin/g\nw\nq\n' >w2.ed
printf '<Nneedle\0330LK>\033\033EX\033\033' >w5.keys
tr -d '\r' <large.txt >large-lf.txt
have_ed=no
command -v ed >/dev/null && have_ed=yes
echo "$(nproc) cores; $megabytes MB file, $needles needles; $runs runs of each"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The expected results of W2, made once, outside the timings.
sed 's/needle/pin/gI' large.txt >expected.w2
sed 's/needle/pin/gI' small.txt >expected-small.w2
[ "$(grep -ci needle expected.w2 || true)" = 0 ] || fail "sed left a needle"
# And of W5: the lines without a needle.
sed '/needle/Id' large.txt >expected.w5
sed '/needle/Id' large-lf.txt >expected-lf.w5
[ "$(grep -ci needle expected-lf.w5 || true)" = 0 ] || fail "sed left a needle line"

# timed NAME STDIN STDOUT PROGRAM...: one run after a sync; the seconds go
# to NAME.times, the peak resident size to NAME.rss. The run must exit with
# $want_status (0 unless the caller says otherwise).
want_status=0
timed() {
  local name=$1
  shift
  sync
  local seconds rss status
  read -r seconds rss status < <("$tool" run "$@")
  [ "$status" = "$want_status" ] || fail "$name exited with status $status"
  echo "$seconds" >>"$name.times"
  echo "$rss" >>"$name.rss"
}

# orvi_run NAME KEYS INPUT EXPECTED: edits a link to INPUT in place, as a
# user does (output, backup, rename), checks the result and puts the input
# back.
orvi_run() {
  local name=$1 keys=$2 input=$3 expected=$4
  rm -f edit.txt edit.tmp edit.bak
  ln "$input" edit.txt
  timed "$name" "$keys" /dev/null "$orvi" edit.txt
  cmp -s edit.txt "$expected" || fail "$name: output differs"
  cmp -s edit.bak "$input" || fail "$name: backup differs"
  rm -f edit.txt edit.bak
}

peer_run() {
  local name=$1 expected=$2
  shift 2
  rm -f out
  timed "$name" "$@"
  cmp -s out "$expected" || fail "$name: output differs"
  rm -f out
}

rm -f ./*.times ./*.rss
for ((r = 1; r <= runs; r++)); do
  orvi_run orvi-w1 w1.keys large.txt large.txt
  peer_run dd large.txt /dev/null /dev/null dd if=large.txt of=out bs=1M conv=fsync status=none
  peer_run cat large.txt large.txt out cat large.txt
  orvi_run orvi-w2 w2.keys large.txt expected.w2
  peer_run sed expected.w2 large.txt out sed 's/needle/pin/gI' large.txt
  # The search fails: a script's edit says so with status 2.
  want_status=2 orvi_run orvi-w3 w3.keys large.txt large.txt
  orvi_run orvi-w5 w5.keys large.txt expected.w5
  peer_run sed-w5 expected.w5 /dev/null /dev/null \
    sh -c 'sed "/needle/Id" large.txt >out && sync out'
  orvi_run orvi-w5-lf w5.keys large-lf.txt expected-lf.w5
  peer_run sed-w5-lf expected-lf.w5 /dev/null /dev/null \
    sh -c 'sed "/needle/Id" large-lf.txt >out && sync out'
  orvi_run orvi-small w1.keys small.txt small.txt
  # ed takes minutes on the large file: it is compared on the small one.
  orvi_run orvi-w2-small w2.keys small.txt expected-small.w2
  if [ $have_ed = yes ]; then
    rm -f out
    cp small.txt out
    timed ed w2.ed /dev/null ed -s out
    cmp -s out expected-small.w2 || fail "ed: output differs"
    rm -f out
  fi
  echo "  run $r of $runs done" >&2
done

# median, min and max of a file of numbers
stats() { sort -g "$1" | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.3f %.3f %.3f", m, a[1], a[NR]}'; }
median() { stats "$1" | cut -d' ' -f1; }
ratio() { awk -v a="$(median "$1.times")" -v b="$(median "$2.times")" 'BEGIN {printf "%.2f", a / b}'; }
check() { awk -v r="$1" -v g="$2" 'BEGIN {print (r <= g) ? "ok" : "MISSED"}'; }

echo
printf '%-14s %9s %9s %9s %10s\n' program median min max "peak KB"
names="orvi-w1 dd cat orvi-w2 sed orvi-w3 orvi-w5 sed-w5 orvi-w5-lf sed-w5-lf orvi-small"
names="$names orvi-w2-small"
[ $have_ed = yes ] && names="$names ed"
for n in $names; do
  read -r m lo hi <<<"$(stats "$n.times")"
  printf '%-14s %8ss %8ss %8ss %10s\n' "$n" "$m" "$lo" "$hi" "$(sort -n "$n.rss" | tail -1)"
done
echo
w1=$(ratio orvi-w1 dd)
w2=$(ratio orvi-w2 sed)
w3=$(ratio orvi-w3 orvi-w1)
echo "W1 orvi / dd conv=fsync  $w1  (goal <= 1.2: $(check "$w1" 1.2))"
echo "   orvi / cat            $(ratio orvi-w1 cat)"
echo "   dd / cat              $(ratio dd cat)"
echo "W2 orvi / sed            $w2  (goal <= 0.5: $(check "$w2" 0.5))"
[ $have_ed = yes ] && echo "   orvi / ed             $(ratio orvi-w2-small ed)  ($((megabytes / 16)) MB file)"
echo "W3 orvi W3 / orvi W1     $w3  (goal <= 1.5: $(check "$w3" 1.5))"
w5=$(ratio orvi-w5 sed-w5)
w5lf=$(ratio orvi-w5-lf sed-w5-lf)
echo "W5 orvi / sed, CR LF     $w5  (goal <= 0.5: $(check "$w5" 0.5))"
echo "   orvi / sed, LF        $w5lf  (goal <= 0.5: $(check "$w5lf" 0.5))"
rss_large=$(cat orvi-w1.rss orvi-w2.rss orvi-w3.rss orvi-w5.rss orvi-w5-lf.rss | sort -n | tail -1)
rss_small=$(cat orvi-small.rss orvi-w2-small.rss | sort -n | tail -1)
echo "W4 peak KB, $megabytes MB file: $rss_large; $((megabytes / 16)) MB file: $rss_small" \
  "(goal <= 4096: $(check "$rss_large" 4096))"
if [ -x /usr/bin/time ]; then
  rm -f edit.txt edit.tmp edit.bak
  ln large.txt edit.txt
  /usr/bin/time -v "$orvi" edit.txt <w1.keys 2>time.log >/dev/null || true
  echo "   /usr/bin/time -v: $(grep 'Maximum resident' time.log | sed 's/.*: //') KB"
  rm -f edit.txt edit.bak
fi

# The console: HT of the first page under a pseudo-terminal costs one write
# per line (a line end is followed by a key test), not one per character.
if command -v strace >/dev/null; then
  head -c 100000 large.txt >page.txt
  # ^C leaves the file as it was.
  "$tool" pty 'HT$$' '^C$$' strace -o strace.log -e trace=write "$orvi" page.txt >screen.log || true
  "$tool" pty 'Z=$$' '^C$$' "$orvi" page.txt >z.log || true
  z=$(tr -d '\r' <z.log | grep -x '[0-9]*' | head -1)
  lines=$(head -c "$z" page.txt | tr -cd '\n' | wc -c)
  writes=$(grep -c '^write(2,' strace.log || true)
  echo "console: HT of a $z-character page of $lines lines: $writes write calls"
else
  echo "console: strace not installed, not checked"
fi
