#!/usr/bin/env bash
# Builds the libFuzzer target with clang++ and runs it on the seed corpus.
#
#   fuzz/run.sh [SECONDS [JOBS [LIBFUZZER-OPTION...]]]
#
# SECONDS (default 60) bounds the run; JOBS (default 1) above 1 runs that
# many fuzzing processes in libFuzzer's fork mode. Inputs the fuzzer finds
# new go to $ORVI_FUZZ_WORK/corpus, crashes, hangs and invariant breaks to
# $ORVI_FUZZ_WORK/crashes (default work directory: build-fuzz/findings). The
# script fails when the fuzzer finds anything. Replay one input with
#   build-fuzz/fuzz/orvi_fuzz INPUT
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
jobs=${2:-1}
shift $(($# < 2 ? $# : 2))

build=${ORVI_FUZZ_BUILD:-build-fuzz}
work=${ORVI_FUZZ_WORK:-$build/findings}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DORVI_FUZZ=ON -DORVI_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target orvi_fuzz

mkdir -p "$work/corpus" "$work/crashes"
options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=8192
  -artifact_prefix="$work/crashes/" -print_final_stats=1)
if [ "$jobs" -gt 1 ]; then
  options+=(-fork="$jobs")
fi
# The first directory takes what the fuzzer finds; the seeds stay as they
# are.
"$build/fuzz/orvi_fuzz" "${options[@]}" "$@" "$work/corpus" fuzz/corpus
