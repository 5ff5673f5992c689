#!/usr/bin/env bash
# Runs tools/fuzz.sh on fake fuzzers: one that crashes on its seeds before
# libFuzzer's first status line (writing an artifact, as libFuzzer does), one
# killed without a word, one that crashes later, and one that runs normally
# after them. The crashes
# must be reported as findings of their targets and must not stop the later one.
#   fuzz_script_test.sh <tools/fuzz.sh> <scratch dir>
set -uo pipefail
script=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/bin"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cat >"$scratch/bin/fuzz_crasher" <<'FAKE'
#!/bin/sh
for arg; do case $arg in -artifact_prefix=*) prefix=${arg#*=} ;; esac; done
echo "INFO: seed corpus: files: 3 min: 1b max: 9b total: 15b"
echo "==7==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000"
printf 'x' >"${prefix}crash-0123abcd"
echo "artifact_prefix='$prefix'; Test unit written to ${prefix}crash-0123abcd"
exit 1
FAKE
cat >"$scratch/bin/fuzz_late" <<'FAKE'
#!/bin/sh
for arg; do case $arg in -artifact_prefix=*) prefix=${arg#*=} ;; esac; done
printf '#2\tINITED cov: 10 ft: 10 corp: 3/15b exec/s: 0 rss: 30Mb\n'
echo "==8==ERROR: UndefinedBehaviorSanitizer: signed integer overflow"
printf 'y' >"${prefix}crash-4567ef01"
exit 1
FAKE
cat >"$scratch/bin/fuzz_killed" <<'FAKE'
#!/bin/sh
kill -SEGV $$
FAKE
cat >"$scratch/bin/fuzz_steady" <<'FAKE'
#!/bin/sh
printf '#2\tINITED cov: 10 ft: 10 corp: 3/15b exec/s: 0 rss: 30Mb\n'
printf '#4096\tpulse  cov: 12 ft: 14 corp: 4/20b exec/s: 0 rss: 31Mb\n'
printf '#5000\tDONE   cov: 12 ft: 14 corp: 4/20b exec/s: 0 rss: 31Mb\n'
FAKE
chmod +x "$scratch"/bin/*

# run <name> <target...>: output in $scratch/<name>.out/.err, status in $status.
run() {
  local name=$1; shift
  timeout 60 "$script" --seconds 1 --fuzzers "$scratch/bin" --out "$scratch/$name" "$@" \
    >"$scratch/$name.out" 2>"$scratch/$name.err"
  status=$?
  echo "--- fuzz.sh $* (exit $status)"; cat "$scratch/$name.out" "$scratch/$name.err"
}

run crashes crasher killed late steady
out=$(cat "$scratch/crashes.out")
err=$(cat "$scratch/crashes.err")
[ "$status" -eq 1 ] || fail "exit status $status after findings, not 1"
grep -qE '^crasher +\? +\? +1( |$)' <<<"$out" || fail "no row with the crasher's one finding"
grep -qE '^killed +\? +\? +0 .*exit' <<<"$out" || fail "the killed target's row does not say it failed"
grep -qE '^late +2 +[0-9]+ +1 \(exit 1\)$' <<<"$out" || fail "no row with the late crash's finding and count"
grep -qE '^steady +5000 +[0-9]+ +0$' <<<"$out" || fail "the target after the crashes did not run or report"
grep -qE 'findings in crasher killed late( |$)' <<<"$err" ||
  fail "no message naming the failed targets and only them"
grep -qF "$scratch/crashes/artifacts/crasher/crash-0123abcd" <<<"$err" || fail "the crasher's artifact is not named"
grep -qF "$scratch/crashes/logs/crasher.log" <<<"$err" || fail "the crasher's log is not named"
grep -qF "$scratch/crashes/logs/killed.log" <<<"$err" || fail "the killed target's log is not named"

# Without findings the script succeeds and says nothing of them.
run clean steady
[ "$status" -eq 0 ] || fail "exit status $status without findings"
grep -q findings "$scratch/clean.err" && fail "a findings message without findings"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "fuzz.sh reports early crashes as findings and goes on"
