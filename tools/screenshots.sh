#!/usr/bin/env bash
# Photographs the real program's window in each of its states, into
# docs/screenshots/:
#   radiogroup-enabled.png    as it opens: group enabled, nothing selected
#   radiogroup-red.png        "Red" selected
#   radiogroup-disabled.png   after "Enabled=false": disabled, "Red" kept
#   radiogroup-desktop.png    in a virtual desktop with a task bar: the icon in the title bar
#
# Usage: tools/screenshots.sh [BUILD_DIR]   (default build/win64, the cross build's preset)
# It builds what it needs and runs on its own headless desktop (tools/gui-session.sh).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build/win64}")"
out="$root/docs/screenshots"

if [[ "${SCREENSHOTS_INSIDE_SESSION:-}" != 1 ]]; then
    command -v import >/dev/null || { echo "screenshots: ImageMagick's import is missing" >&2; exit 2; }
    if [[ ! -f "$build/CMakeCache.txt" && $# -eq 0 ]]; then
        (cd "$root" && cmake --preset win64)
    fi
    cmake --build "$build" --target radiogroup blackbox_act
    export SCREENSHOTS_INSIDE_SESSION=1
    exec "$root/tools/gui-session.sh" --timeout 120 "$0" "$build"
fi

program="$build/src/radiogroup.exe"
act="$build/tests/blackbox/blackbox_act.exe"
mkdir -p "$out"

wine "$program" >/dev/null 2>&1 &
program_pid=$!
trap 'kill "$program_pid" 2>/dev/null || true' EXIT

read -r left top width height < <(wine "$act" window | tr -d '\r')

shoot() {
    # Let the window finish painting what the last click changed.
    sleep 0.5
    import -window root -crop "${width}x${height}+${left}+${top}" +repage "$out/$1"
    echo "wrote docs/screenshots/$1"
}

shoot radiogroup-enabled.png
wine "$act" click Red
shoot radiogroup-red.png
wine "$act" click Enabled=false
shoot radiogroup-disabled.png

# The same program in Wine's virtual desktop, whose task bar and title bars
# show the program's icon where the system puts it.
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
wine explorer /desktop=shell,800x600 "$program" >/dev/null 2>&1 &
program_pid=$!
for _ in $(seq 50); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Form1"' && break
    sleep 0.2
done
sleep 1
import -window root -crop 800x600+0+0 +repage "$out/radiogroup-desktop.png"
echo "wrote docs/screenshots/radiogroup-desktop.png"
