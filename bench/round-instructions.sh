#!/usr/bin/env bash
# Counts the instructions a select, disable and enable round costs: the
# program's, the Wine server's, the X server's and the driver's together, as
# `perf stat` counts them in user space for the whole private session. Unlike
# times, the counts hardly move with the load of a shared machine.
#
# Each program is driven through one round and through 1 + ROUNDS rounds, the
# two open side by side as the start-up benchmark opens them; the difference
# over the extra rounds is the cost of a round. The programs take turns, REPEAT
# times; the median of each program's figures is printed, with its ratio to
# each reference.
#
# Usage: bench/round-instructions.sh [--rounds R] [--repeat N] [--ours EXE]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=100
repeat=3
ours=build/win64/src/radiogroup.exe
while [[ $# -gt 0 ]]; do
    case "$1" in
        --rounds) rounds="$2"; shift 2 ;;
        --repeat) repeat="$2"; shift 2 ;;
        --ours) ours="$2"; shift 2 ;;
        -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "bench/round-instructions.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
command -v perf >/dev/null || { echo "bench/round-instructions.sh: perf is not installed" >&2; exit 2; }

cmake --preset win64 >/dev/null
cmake --build --preset win64 --target radiogroup reference reference-same-tree startup_driver >/dev/null
driver=build/win64/bench/startup/startup_driver.exe
programs=("$ours" build/win64/bench/reference/reference.exe build/win64/bench/reference/reference-same-tree.exe)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Instructions of a whole session that drives two copies of the program through R rounds each.
session() {
    local program="$1" r="$2"
    perf stat -e instructions:u -x, -o "$work/stat" -- \
        tools/gui-session.sh wine "$driver" --runs 1 --rounds "$r" "$program" "$program" >/dev/null
    awk -F, '$3 ~ /^instructions/ { print $1 }' "$work/stat"
}

for ((i = 1; i <= repeat; ++i)); do
    for program in "${programs[@]}"; do
        one=$(session "$program" 1)
        many=$(session "$program" $((rounds + 1)))
        echo "$(basename "$program" .exe) $(( (many - one) / (2 * rounds) ))" >>"$work/counts"
    done
done

awk -v rounds="$rounds" -v repeat="$repeat" '
    { values[$1] = values[$1] " " $2; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
    function median(list,    a, k, m, i, j, t) {
        k = split(list, a, " ")
        for (i = 1; i <= k; ++i) for (j = i + 1; j <= k; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    END {
        printf "Instructions per select, disable and enable round (%d rounds, %d times each):\n\n", rounds, repeat
        printf "| Program | instructions per round (median) | each time | ours / program |\n|---|---|---|---|\n"
        ours = median(values[order[1]])
        for (i = 1; i <= n; ++i) {
            m = median(values[order[i]])
            printf "| %s | %.0f |%s | %.3f |\n", i == 1 ? "ours" : order[i], m, values[order[i]], ours / m
        }
    }' "$work/counts"
