#!/usr/bin/env bash
# Reload benchmark of the preview command: saves a copy of the program's
# description many times and measures, from outside, the time from each
# write to the window showing the change; as the baseline in the same run,
# alternating with it, the time from starting the preview afresh on the same
# text to its window showing. Natively (linux-release, in a private desktop)
# and under Wine (win64, in a private X server and prefix). Writes its
# section of bench/RESULTS.md.
#
# Usage: bench/preview-reload.sh [--saves N] [--smoke]
#   --saves N   saves, and starts, on each system (default 50)
#   --smoke     three of each on the test builds (linux, win64), printed but not
#               written to bench/RESULTS.md
set -euo pipefail
cd "$(dirname "$0")/.."

saves=50
smoke=0
native_preset=linux-release
results=bench/RESULTS.md
while [[ $# -gt 0 ]]; do
    case "$1" in
        --saves) saves="$2"; shift 2 ;;
        --smoke) smoke=1; saves=3; native_preset=linux; shift ;;
        -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
        *) echo "bench/preview-reload.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

for preset in "$native_preset" win64; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target radiogroup-preview preview_reload_bench
done

native=$(tools/desktop-session.sh "build/$native_preset/bench/preview/preview_reload_bench" \
    "build/$native_preset/src/radiogroup-preview" src/unit1.form --saves "$saves")
wine=$(tools/gui-session.sh wine build/win64/bench/preview/preview_reload_bench.exe \
    build/win64/src/radiogroup-preview.exe src/unit1.form --saves "$saves" | sed 's/\r$//')

section=$(
    echo "## Preview: reload time"
    echo
    echo "Written by \`bench/preview-reload.sh\` ($(date -u +%Y-%m-%d), commit $(git rev-parse --short HEAD)):"
    echo "$saves saves of a copy of \`src/unit1.form\`, each a new caption written in place, timed"
    echo "from the write to the preview's window showing that caption, as seen from outside"
    echo "(polled every 0.2 ms). Alternating with them, the baseline: the preview started"
    echo "afresh on the same text, timed until its window shows. Natively the watcher reacts"
    echo "to the end of a save (the file closed after writing, or renamed into place); under"
    echo "Wine a save includes its settling time of 15 ms, since Windows' change notifications"
    echo "tell no end of a save."
    echo
    echo "Natively (\`linux-release\`, Qt, private Xvfb):"
    echo
    echo "$native"
    echo
    echo "Under Wine (\`win64\`, private Xvfb and prefix):"
    echo
    echo "$wine"
)

echo "$section"
if [[ $smoke -eq 0 ]]; then
    # The section takes the place of the one before it, if there is one.
    awk -v section="$section" '
        /^## Preview: reload time$/ { skipping = 1; print section; printed = 1; next }
        skipping && /^#{1,2} / { skipping = 0 }
        !skipping { print }
        END { if (!printed) { print ""; print section } }
    ' "$results" >"$results.new"
    mv "$results.new" "$results"
    echo "wrote $results"
fi
