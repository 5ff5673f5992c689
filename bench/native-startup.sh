#!/usr/bin/env bash
# Native start-up benchmark: starts the Linux program and bench/qt-reference
# (the same window on plain Qt Widgets, built the same way) many times each,
# alternating them, on a private desktop with its own X server and
# accessibility bus, and writes the figures and the executables' sizes to
# its section of bench/RESULTS.md. Before it measures, it checks that the
# two show the same window: caption, controls, places and icon sizes.
#
# Usage: bench/native-startup.sh [--runs N] [--rounds R] [--preset P] [--ours EXE] [--smoke]
#   --runs N     counted runs of each program, after one of each that warms the caches (default 30)
#   --rounds R   select, disable and enable rounds per run, of which the median counts (default 3)
#   --preset P   the build to measure and to build the reference in (default linux-release)
#   --ours EXE   measure this executable in place of build/<preset>/src/radiogroup
#   --raw FILE   also keep each run's figures, tab-separated, in FILE
#   --smoke      two runs of one round, printed but not written to bench/RESULTS.md
set -euo pipefail
cd "$(dirname "$0")/.."

runs=30
rounds=3
preset=linux-release
ours=""
results=bench/RESULTS.md
smoke=0
raw=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --rounds) rounds="$2"; shift 2 ;;
        --preset) preset="$2"; shift 2 ;;
        --ours) ours="$2"; shift 2 ;;
        --raw) raw="$2"; shift 2 ;;
        --smoke) smoke=1; runs=2; rounds=1; shift ;;
        -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "bench/native-startup.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

build="build/$preset"
ours="${ours:-$build/src/radiogroup}"
reference="$build/bench/qt-reference/qt_reference"
driver="$build/bench/native-startup/native_startup_driver"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target radiogroup qt_reference native_startup_driver
[[ -x "$ours" ]] || { echo "bench/native-startup.sh: no executable $ours" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The reference stands for ours only while it shows the same window.
tools/desktop-session.sh --timeout 120 -- bash -c \
    '"$1" layout "$2" >"$4/ours.layout" && "$1" layout "$3" >"$4/reference.layout"' \
    layout "$driver" "$ours" "$reference" "$work"
if ! diff -u --label ours --label reference "$work/ours.layout" "$work/reference.layout"; then
    echo "bench/native-startup.sh: the reference does not show the same window as $ours" >&2
    exit 1
fi

# Sizes as built, and with every symbol and all debug information stripped.
sizes() {
    local name="$1" exe="$2"
    strip --strip-all -o "$work/stripped" "$exe"
    local with without
    with=$(stat -c %s "$exe")
    without=$(stat -c %s "$work/stripped")
    awk -v name="$name" -v with="$with" -v without="$without" \
        'BEGIN { printf "| %s | %d | %.1f KiB | %.1f KiB |\n", name, with, with / 1024, without / 1024 }'
}

tools/desktop-session.sh --timeout 3000 -- "$driver" --runs "$runs" --rounds "$rounds" --raw "$work/raw.tsv" \
    "$ours" "$reference" >"$work/summary.md"
[[ -z "$raw" ]] || cp "$work/raw.tsv" "$raw"

begin='<!-- native-startup: written by bench/native-startup.sh -->'
end='<!-- /native-startup -->'
{
    echo "$begin"
    echo "Written by \`bench/native-startup.sh\` ($(date -u +%Y-%m-%d), commit $(git rev-parse --short HEAD)):"
    echo "$runs runs of each program on a private X server with an accessibility bus, alternating the"
    echo "two, after one run of each that is not counted; each run's round time is the median of"
    echo "$rounds rounds. \"Ours\" is \`${ours#"$build"/}\` of the \`$preset\` build, the reference"
    echo "\`bench/qt-reference\`, the same window on plain Qt Widgets built the same way. Start-up is"
    echo "the time from spawning the process until the X server maps its window titled \"Form1\","
    echo "and until the program first draws into it (as the DAMAGE extension reports);"
    echo "memory is read from \`/proc/PID/smaps_rollup\` at that moment (USS: the private clean and"
    echo "dirty pages), and again once the controls show on the accessibility bus, when the program"
    echo "has handled its first events. A round clicks a choice, \"Enabled=false\" and \"Enabled=true\" with XTest,"
    echo "each click until the accessibility bus shows its effect. Ratios are of the medians; the last"
    echo "column is the median of each run's ratio to the reference run beside it."
    echo
    cat "$work/summary.md"
    echo
    echo "| Executable | bytes | size | stripped |"
    echo "|---|---|---|---|"
    sizes "ours" "$ours"
    sizes "reference" "$reference"
    echo "$end"
} >"$work/section.md"

cat "$work/section.md"
if [[ $smoke -eq 0 ]]; then
    # Only this section is rewritten; the rest of the file, and the notes
    # kept by hand after it, stay as they are.
    if grep -qF "$begin" "$results"; then
        awk -v begin="$begin" -v end="$end" -v section="$work/section.md" '
            $0 == begin { while ((getline line < section) > 0) print line; skip = 1; next }
            $0 == end { skip = 0; next }
            !skip' "$results" >"$work/results.md"
    else
        { cat "$results"; echo; echo "## Native start-up benchmark"; echo; cat "$work/section.md"; } >"$work/results.md"
    fi
    cp "$work/results.md" "$results"
    echo "wrote $results"
fi
