#!/usr/bin/env bash
# Start-up benchmark: starts the program and the two reference programs (the
# same window on the bare Win32 API, bench/reference: the choices beside the
# group box, as in a dialog, and inside it, as ours are) many times each, in
# turn, inside the tests' private X server and Wine prefix, and writes the
# figures and the executables' sizes to bench/RESULTS.md.
#
# Usage: bench/startup.sh [--runs N] [--rounds R] [--ours EXE] [--smoke]
#   --runs N    runs of each program (default 30)
#   --rounds R  select, disable and enable rounds per run, of which the median counts (default 3)
#   --ours EXE  measure this executable in place of build/win64/src/radiogroup.exe
#   --smoke     two runs of one round, printed but not written to bench/RESULTS.md
set -euo pipefail
cd "$(dirname "$0")/.."

runs=30
rounds=3
ours=build/win64/src/radiogroup.exe
reference=build/win64/bench/reference/reference.exe
same_tree=build/win64/bench/reference/reference-same-tree.exe
driver=build/win64/bench/startup/startup_driver.exe
results=bench/RESULTS.md
smoke=0
while [[ $# -gt 0 ]]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --rounds) rounds="$2"; shift 2 ;;
        --ours) ours="$2"; shift 2 ;;
        --smoke) smoke=1; runs=2; rounds=1; shift ;;
        -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "bench/startup.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

cmake --preset win64 >/dev/null
cmake --build --preset win64 --target radiogroup reference reference-same-tree startup_driver
[[ -f "$ours" ]] || { echo "bench/startup.sh: no executable $ours" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Sizes as built, and with every symbol, debug section and stored function name stripped.
objcopy="$(command -v x86_64-w64-mingw32-objcopy)"
sizes() {
    local name="$1" exe="$2"
    "$objcopy" --strip-all --remove-section=.fnames "$exe" "$work/stripped.exe"
    local with without
    with=$(stat -c %s "$exe")
    without=$(stat -c %s "$work/stripped.exe")
    awk -v name="$name" -v with="$with" -v without="$without" \
        'BEGIN { printf "| %s | %d | %.1f KiB | %.1f KiB |\n", name, with, with / 1024, without / 1024 }'
}

tools/gui-session.sh wine "$driver" --runs "$runs" --rounds "$rounds" --raw "$work/raw.tsv" \
    "$ours" "$reference" "$same_tree" >"$work/summary.md"

{
    echo "# Start-up benchmark"
    echo
    echo "Written by \`bench/startup.sh\` ($(date -u +%Y-%m-%d), commit $(git rev-parse --short HEAD)):"
    echo "$runs runs of each program under Wine in a private X server, taking turns;"
    echo "each run's round time is the median of $rounds rounds, and a round reads the five states"
    echo "a user sees after each of its steps. \"Ours\" is \`${ours#build/win64/}\`; the references are"
    echo "the same window on the bare Win32 API: \`reference\` with the choices beside the group box,"
    echo "as in a dialog, \`reference-same-tree\` with the choices inside it, as ours are."
    echo "Ratios are of the medians, and the last column is the median of each run's ratio to the"
    echo "reference run beside it; the machine is shared and noisy, so compare ratios, not times."
    echo
    sed -e 's/\r$//' -e 's|`build/win64/bench/reference/|`|' "$work/summary.md"
    echo
    echo "| Executable | bytes | size | without line information and function names |"
    echo "|---|---|---|---|"
    sizes "ours" "$ours"
    sizes "reference" "$reference"
    sizes "reference-same-tree" "$same_tree"
} >"$work/results.md"

cat "$work/results.md"
if [[ $smoke -eq 0 ]]; then
    # Notes kept by hand below the marker stay as they are.
    if [[ -f "$results" ]] && grep -q '^<!-- notes -->' "$results"; then
        { echo; sed -n '/^<!-- notes -->/,$p' "$results"; } >>"$work/results.md"
    fi
    cp "$work/results.md" "$results"
    echo "wrote $results"
fi
