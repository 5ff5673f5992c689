#!/usr/bin/env bash
# Photographs the real program's window in each of its states, into
# docs/screenshots/:
#   radiogroup-enabled.png    as it opens: group enabled, nothing selected
#   radiogroup-red.png        "Red" selected
#   radiogroup-disabled.png   after "Enabled=false": disabled, "Red" kept
#   radiogroup-desktop.png    in a virtual desktop with a task bar: the icon in the title bar
# and, with --native, the Linux program on Qt under a small window manager (IceWM):
#   radiogroup-native-enabled.png, radiogroup-native-red.png, radiogroup-native-disabled.png
#   radiogroup-native-desktop.png   the screen, with the icon in the title bar and the task bar
#
# Usage: tools/screenshots.sh [--native] [BUILD_DIR]   (default build/win64, or build/linux)
# It builds what it needs and runs on its own headless desktop (tools/gui-session.sh,
# tools/desktop-session.sh).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/docs/screenshots"

if [[ "${1:-}" == --native ]]; then
    shift
    build="$(realpath -m "${1:-$root/build/linux}")"
    if [[ "${SCREENSHOTS_INSIDE_SESSION:-}" != 1 ]]; then
        for tool in import icewm; do
            command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 2; }
        done
        if [[ ! -f "$build/CMakeCache.txt" && $# -eq 0 ]]; then
            (cd "$root" && cmake --preset linux)
        fi
        cmake --build "$build" --target radiogroup native_act
        export SCREENSHOTS_INSIDE_SESSION=1 DESKTOP_SESSION_SCREEN=800x600x24
        exec "$root/tools/desktop-session.sh" --timeout 120 "$0" --native "$build"
    fi
    act="$build/tests/native/native_act"
    mkdir -p "$out"
    icewm >/dev/null 2>&1 &
    wm_pid=$!
    sleep 1
    "$build/src/radiogroup" >/dev/null 2>&1 &
    program_pid=$!
    trap 'kill "$program_pid" "$wm_pid" 2>/dev/null || true' EXIT
    window="$("$act" window "$program_pid")"
    shoot() {
        sleep 0.5
        # The window with the frame the window manager put around it.
        read -r x y width height < <(xwininfo -id "$window" | awk '
            /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
            /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
        read -r fl fr ft fb < <(xprop -id "$window" _NET_FRAME_EXTENTS | awk -F' = ' '{gsub(",", ""); print $2}')
        left=$((x - fl)) top=$((y - ft)) width=$((width + fl + fr)) height=$((height + ft + fb))
        import -window root -crop "${width}x${height}+${left}+${top}" +repage "$out/$1"
        echo "wrote docs/screenshots/$1"
    }
    shoot radiogroup-native-enabled.png
    "$act" click "$program_pid" Red
    shoot radiogroup-native-red.png
    "$act" click "$program_pid" Enabled=false
    shoot radiogroup-native-disabled.png
    import -window root "$out/radiogroup-native-desktop.png"
    echo "wrote docs/screenshots/radiogroup-native-desktop.png"
    exit 0
fi

build="$(realpath -m "${1:-$root/build/win64}")"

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
