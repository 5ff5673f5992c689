#!/usr/bin/env bash
# Runs tools/wine-test.sh with a fake wine that answers each start from a
# script of exit statuses and outputs: only a failure that printed nothing
# is started once more, and the status of the last start is the script's.
#   wine_test_script_test.sh <tools/wine-test.sh> <scratch dir>
set -uo pipefail
script=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/bin"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Each line of $scratch/answers is one start: "STATUS TEXT", TEXT printed
# unless it is "-".
cat >"$scratch/bin/wine" <<'FAKE'
#!/bin/sh
starts=$(cat "$SCRATCH/starts" 2>/dev/null || echo 0)
starts=$((starts + 1))
echo "$starts" >"$SCRATCH/starts"
line=$(sed -n "${starts}p" "$SCRATCH/answers")
status=${line%% *}
text=${line#* }
[ "$text" = "-" ] || echo "$text"
exit "$status"
FAKE
chmod +x "$scratch/bin/wine"

# case name | answers (starts separated by ;) | expected status | expected starts
while IFS='|' read -r name answers want_status want_starts; do
    printf '%s\n' "$answers" | tr ';' '\n' >"$scratch/answers"
    rm -f "$scratch/starts"
    SCRATCH=$scratch PATH="$scratch/bin:$PATH" bash "$script" test.exe >"$scratch/out" 2>&1
    status=$?
    starts=$(cat "$scratch/starts")
    [[ $status -eq $want_status ]] || fail "$name: status $status, expected $want_status"
    [[ $starts -eq $want_starts ]] || fail "$name: $starts starts, expected $want_starts"
done <<'CASES'
a silent failure is started once more|1 -;0 [  PASSED  ] 1 test.|0|2
a failure that printed is the test's own|1 [  FAILED  ] 1 test.;0 -|1|1
two silent failures give the second's status|3 -;5 -|5|2
a pass is started once|0 [  PASSED  ] 1 test.|0|1
CASES

if [[ $failures -ne 0 ]]; then
    echo "$failures case(s) failed" >&2
    exit 1
fi
echo "all cases passed"
