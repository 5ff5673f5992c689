#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and runs each for a bounded
# time from its seeds in fuzz/corpus/<target>/. What the fuzzer adds to the
# corpus stays in build/fuzz/corpus/<target>/, so later runs go on from it;
# a crash, hang, leak or sanitizer report is written to
# build/fuzz/artifacts/<target>/ and makes the script fail.
#
#   tools/fuzz.sh [--seconds N] [--workers N] [--fuzzers DIR] [--out DIR] [target...]
#
# --seconds  time per target (default 20); --workers  parallel fuzzing
# processes per target (default 1); --fuzzers  run the fuzz_<target>
# executables in DIR as they are, without building; --out  where corpus/,
# artifacts/ and logs/ go (default build/fuzz); targets default to all of
# fuzz/corpus/. It prints per target the executions of all workers together,
# their rate over the wall-clock time, and the number of findings.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."

absolute() { case "$1" in /*) echo "$1" ;; *) echo "$here/$1" ;; esac; }
seconds=20
workers=1
fuzzers=
out=build/fuzz
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    --fuzzers) fuzzers=$(absolute "$2"); shift 2 ;;
    --out) out=$(absolute "$2"); shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

if [ -z "$fuzzers" ]; then
  tools/install-deps.sh
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  fuzzers=build/fuzz/fuzz
fi

failed=()
printf '%-20s %12s %9s  %s\n' target executions exec/s findings
for target in "${targets[@]}"; do
  fuzzer=$fuzzers/fuzz_$target
  [ -x "$fuzzer" ] || { echo "fuzz.sh: no fuzz target $target" >&2; exit 2; }
  corpus=$out/corpus/$target
  artifacts=$out/artifacts/$target
  log=$out/logs/$target.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  # What is new or rewritten afterwards is a finding; a comparison of
  # timestamps with a file touched now misses what a quick crash writes in
  # the same clock tick.
  before=$(find "$artifacts" -type f -printf '%T@ %p\n' | sort)
  parallel=()
  [ "$workers" -gt 1 ] && parallel=(-fork="$workers")
  status=0
  begin=$(date +%s)
  "$fuzzer" "${parallel[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 ||
    status=$?
  # The last status line counts every execution, in one process or across
  # workers; a fuzzer that fails on its seeds stops before the first one.
  runs=$(grep -aoE '^#[0-9]+' "$log" | tail -n1 | tr -d '#') || true
  elapsed=$(($(date +%s) - begin))
  new=$(comm -13 <(echo "$before") <(find "$artifacts" -type f -printf '%T@ %p\n' | sort) | cut -d' ' -f2-)
  found=$(grep -c . <<<"$new") || true
  rate='?'
  [ -z "$runs" ] || rate=$((runs / (elapsed > 0 ? elapsed : 1)))
  note=
  if [ "$status" -ne 0 ]; then
    note=" (exit $status${runs:+)}"
    [ -n "$runs" ] || note="$note before its first status line)"
  fi
  printf '%-20s %12s %9s  %s\n' "$target" "${runs:-?}" "$rate" "$found$note"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed+=("$target")
    grep -aE 'ERROR|SUMMARY|Test unit written' "$log" | head -n 20 >&2 || true
    echo "fuzz.sh: $target: log $log" >&2
    [ -z "$new" ] || sed "s|^|fuzz.sh: $target: input |" <<<"$new" >&2
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz.sh: findings in ${failed[*]} (inputs in $out/artifacts/, logs in $out/logs/)" >&2
  exit 1
fi
