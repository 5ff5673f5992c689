#!/usr/bin/env bash
# Scale benchmark: forms of 10 to 10,000 controls, only push buttons and
# every kind mixed, each read as a program reads its description (the
# compiled stream bound to its generated class, a published field for each
# control) and by the preview command from the text, against the same forms
# made straight on plain Qt Widgets natively and on the raw Win32 API under
# Wine, built in the same tree with the same flags. Rounds alternate the
# programs; each figure is the median of each round's ratio. It measures the
# time until the window is mapped and until it is first drawn, the unique
# memory then (USS natively, private memory under Wine), and in-process the
# decoding, building and showing per control, with their instructions
# counted by callgrind natively. It writes its section of bench/RESULTS.md
# and the plot bench/form-scale.png beside it.
#
# Usage: bench/form-scale.sh [--runs N] [--sizes "10 100 ..."] [--native-only] [--smoke]
#   --runs N        rounds per size (default 10)
#   --sizes LIST    sizes to run (default "10 100 1000 3000 10000")
#   --native-only   leave out Wine
#   --smoke         sizes 10 and 100, two rounds, no instruction counts; printed,
#                   not written to bench/RESULTS.md
set -euo pipefail
cd "$(dirname "$0")/.."

runs=10
sizes="10 100 1000 3000 10000"
smoke=0
wine=1
counts=1
results=bench/RESULTS.md
plot=bench/form-scale.png
while [[ $# -gt 0 ]]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --sizes) sizes="$2"; shift 2 ;;
        --native-only) wine=0; shift ;;
        --smoke) smoke=1; runs=2; sizes="10 100"; counts=0; shift ;;
        -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
        *) echo "bench/form-scale.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
command -v valgrind >/dev/null || counts=0

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sets="buttons mixed"

targets() {
    local suffix="$1"
    for set in $sets; do for n in $sizes; do
        echo "form-scale-$set-$n$suffix form-scale-$set-$n-preview$suffix"
    done; done
}

# Builds quietly, but shows the whole log when the build fails.
build() {
    local log
    if ! log=$(cmake --build "$@" 2>&1); then
        printf '%s\n' "$log" >&2
        return 1
    fi
    printf '%s\n' "$log" | tail -1
}

# ---- Natively, on the release build that ships ------------------------------
native=build/linux-release
cmake --preset linux-release >/dev/null
# The time the largest units take to compile is a cost of their generated classes.
build --preset linux-release --target form-scale-qt form-scale-driver $(targets "")
n="$native/bench/form-scale"
smallest=${sizes%% *}

# The references stand for ours only while they show the same controls at
# the same places: compared at the smallest size of each set.
same_layout() {
    local system="$1"
    for set in $sets; do
        if ! diff -u --label "ours ($set, $smallest)" --label "reference" "$work/$system-ours-$set.layout" \
            "$work/$system-reference-$set.layout"; then
            echo "bench/form-scale.sh: the $system reference does not show the same controls as ours" >&2
            exit 1
        fi
    done
}
tools/desktop-session.sh --timeout 600 -- bash -c '
    for set in '"$sets"'; do
        "$1/form-scale-driver" layout "$1/form-scale-$set-'"$smallest"'" >"$2/native-ours-$set.layout"
        "$1/form-scale-driver" layout "$1/form-scale-qt $set '"$smallest"'" >"$2/native-reference-$set.layout"
    done' layout "$n" "$work"
same_layout native

cat >"$work/native.sh" <<SCRIPT
set -euo pipefail
for set in $sets; do for size in $sizes; do
    "$n/form-scale-driver" --runs $runs "$n/form-scale-\$set-\$size" "$n/form-scale-qt \$set \$size" \\
        "$n/form-scale-\$set-\$size-preview $n/generated/\${set}_\$size.form" |
        awk -v set=\$set -v size=\$size 'BEGIN { split("ours reference preview", names) }
            { print "native", set, size, names[\$1 + 1], \$2, \$3, \$4, \$5, \$6, \$7 }' >>"$work/startup.tsv"
    for ((round = 1; round <= $runs; ++round)); do
        for program in ours reference; do
            if [[ \$program == ours ]]; then "$n/form-scale-\$set-\$size" --phases "$work/phase"
            else "$n/form-scale-qt" \$set \$size --phases "$work/phase"; fi
            echo "native \$set \$size \$program \$round \$(cat "$work/phase")" >>"$work/phases.tsv"
        done
    done
    if [[ $counts -eq 1 ]]; then
        for program in ours reference; do
            rm -f "$work"/callgrind.*
            if [[ \$program == ours ]]; then command=("$n/form-scale-\$set-\$size")
            else command=("$n/form-scale-qt" \$set \$size); fi
            valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.%p" \\
                "\${command[@]}" --phases "$work/phase" 2>/dev/null
            for dump in "$work"/callgrind.*.[0-9]*; do
                awk -v set=\$set -v size=\$size -v program=\$program '/^desc: Trigger: Client Request: / { phase = \$NF }
                    /^totals:/ { total = \$2 } END { if (phase != "") print set, size, program, phase, total }' "\$dump"
            done >>"$work/counts.tsv"
        done
    fi
done; done
SCRIPT
tools/desktop-session.sh --timeout 5000 -- bash "$work/native.sh"

# ---- Under Wine ---------------------------------------------------------------
if [[ $wine -eq 1 ]]; then
    cmake --preset win64 >/dev/null
    build --preset win64 --target form-scale-win32 form-scale-driver $(targets "")
    w=build/win64/bench/form-scale
    tools/gui-session.sh --timeout 600 bash -c '
        for set in '"$sets"'; do
            wine "$1/form-scale-driver.exe" layout "$1/form-scale-$set-'"$smallest"'.exe" | tr -d "\r" >"$2/wine-ours-$set.layout"
            wine "$1/form-scale-driver.exe" layout "$1/form-scale-win32.exe $set '"$smallest"'" | tr -d "\r" \
                >"$2/wine-reference-$set.layout"
        done' layout "$w" "$work"
    same_layout wine
    cat >"$work/wine.sh" <<SCRIPT
set -euo pipefail
for set in $sets; do for size in $sizes; do
    wine "$w/form-scale-driver.exe" --runs $runs "$w/form-scale-\$set-\$size.exe" \\
        "$w/form-scale-win32.exe \$set \$size" "$w/form-scale-\$set-\$size-preview.exe $w/generated/\${set}_\$size.form" |
        tr -d '\r' | awk -v set=\$set -v size=\$size 'BEGIN { split("ours reference preview", names) }
            { print "wine", set, size, names[\$1 + 1], \$2, \$3, \$4, \$5 }' >>"$work/startup.tsv"
    for ((round = 1; round <= $runs; ++round)); do
        for program in ours reference; do
            rm -f "$work/phase"
            if [[ \$program == ours ]]; then wine "$w/form-scale-\$set-\$size.exe" --phases "$work/phase"
            else wine "$w/form-scale-win32.exe" \$set \$size --phases "$work/phase"; fi
            echo "wine \$set \$size \$program \$round \$(cat "$work/phase")" >>"$work/phases.tsv"
        done
    done
done; done
SCRIPT
    tools/gui-session.sh --timeout 5000 bash "$work/wine.sh"
fi

# ---- What it shows ------------------------------------------------------------
tables=$(python3 bench/form-scale/summarize.py "$work" "$work/plot.tsv")
machine="$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
section=$(
    echo "## Scale: forms of 10 to 10,000 controls"
    echo
    echo "Written by \`bench/form-scale.sh\` ($(date -u +%Y-%m-%d), commit $(git rev-parse --short HEAD), $machine):"
    echo "$runs rounds per size, each round running every program once, the first in turn."
    echo "\"Ours\" is the form's program, its compiled description bound to its generated class;"
    echo "\"preview\" the preview command on the text. The references make the same controls at the"
    echo "same places with the same captions in code. Mapped: from the start of the process until the"
    echo "X server maps its window titled Form1 (natively), until the window is visible (under Wine);"
    echo "first drawn: until the DAMAGE extension reports drawing into it (natively), until it and its"
    echo "first control have no update region left (under Wine); memory is read then."
    echo
    echo "$tables"
    echo
    echo "![Time per control against the number of controls](form-scale.png)"
)
echo "$section"

if [[ $smoke -eq 0 ]]; then
    command -v gnuplot >/dev/null || { echo "bench/form-scale.sh: gnuplot is not installed" >&2; exit 1; }
    # A series without data (Wine left out) is only skipped.
    gnuplot 2>"$work/gnuplot.log" <<PLOT || { cat "$work/gnuplot.log" >&2; exit 1; }
set terminal pngcairo size 1600,560 font ",10"
set output "$plot"
set datafile separator "\t"
set logscale xy
set grid
set key outside right top
set xlabel "controls"
set multiplot layout 1,2
set title "Start to window mapped, per control"
set ylabel "µs per control"
series(system, set, column) = sprintf("< awk -F'\\t' '\$1 == \"%s\" && \$2 == \"%s\" && \$4 == \"mapped\"' $work/plot.tsv", system, set)
plot series("native", "buttons", 0) using 3:5 with linespoints lw 2 title "ours, Qt, buttons", \
     series("native", "buttons", 0) using 3:6 with linespoints dt 2 title "plain Qt, buttons", \
     series("native", "mixed", 0) using 3:5 with linespoints lw 2 title "ours, Qt, mixed", \
     series("native", "mixed", 0) using 3:6 with linespoints dt 2 title "plain Qt, mixed", \
     series("wine", "buttons", 0) using 3:5 with linespoints lw 2 title "ours, Wine, buttons", \
     series("wine", "buttons", 0) using 3:6 with linespoints dt 2 title "raw Win32, buttons", \
     series("wine", "mixed", 0) using 3:5 with linespoints lw 2 title "ours, Wine, mixed", \
     series("wine", "mixed", 0) using 3:6 with linespoints dt 2 title "raw Win32, mixed"
set title "In-process build and show, per control"
inproc(system, set) = sprintf("< awk -F'\\t' '\$1 == \"%s\" && \$2 == \"%s\" && \$4 == \"inprocess\"' $work/plot.tsv", system, set)
plot inproc("native", "buttons") using 3:5 with linespoints lw 2 title "ours, Qt, buttons", \
     inproc("native", "buttons") using 3:6 with linespoints dt 2 title "plain Qt, buttons", \
     inproc("native", "mixed") using 3:5 with linespoints lw 2 title "ours, Qt, mixed", \
     inproc("native", "mixed") using 3:6 with linespoints dt 2 title "plain Qt, mixed", \
     inproc("wine", "buttons") using 3:5 with linespoints lw 2 title "ours, Wine, buttons", \
     inproc("wine", "buttons") using 3:6 with linespoints dt 2 title "raw Win32, buttons", \
     inproc("wine", "mixed") using 3:5 with linespoints lw 2 title "ours, Wine, mixed", \
     inproc("wine", "mixed") using 3:6 with linespoints dt 2 title "raw Win32, mixed"
unset multiplot
PLOT
    # The section takes the place of the one before it, if there is one.
    awk -v section="$section" '
        /^## Scale: forms of 10 to 10,000 controls$/ { skipping = 1; print section; printed = 1; next }
        skipping && /^#{1,2} / { skipping = 0 }
        !skipping { print }
        END { if (!printed) { print ""; print section } }
    ' "$results" >"$results.new"
    mv "$results.new" "$results"
    echo "wrote $results and $plot"
fi
