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
# With --program NAME, another program of the tree (its CMake target) is taken
# only as it opens: NAME.png and NAME-desktop.png, or NAME-native.png and
# NAME-native-desktop.png.
#
# Usage: tools/screenshots.sh [--native] [--program NAME] [BUILD_DIR]
#        (BUILD_DIR defaults to build/win64, or build/linux)
# It builds what it needs and runs on its own headless desktop (tools/gui-session.sh,
# tools/desktop-session.sh).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/docs/screenshots"
source "$root/tools/private-display.sh"

usage() { echo "usage: $0 [--native] [--program NAME] [BUILD_DIR]" >&2; exit 2; }
native=0
program=radiogroup
build=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --native) native=1; shift ;;
        --program) [[ $# -ge 2 ]] || usage; program="$2"; shift 2 ;;
        -*) usage ;;
        *) [[ -z "$build" && $# -eq 1 ]] || usage; build="$1"; shift ;;
    esac
done
[[ "$program" =~ ^[A-Za-z0-9_.+-]+$ ]] || usage
# The clicks are radiogroup's, made by a hand built beside it.
targets=("$program")
if [[ $native == 1 ]]; then
    preset=linux
    [[ $program == radiogroup ]] && targets+=(native_act)
else
    preset=win64
    [[ $program == radiogroup ]] && targets+=(blackbox_act)
fi
default_build=0
[[ -n "$build" ]] || { build="$root/build/$preset"; default_build=1; }
build="$(realpath -m "$build")"

if [[ "${SCREENSHOTS_INSIDE_SESSION:-}" != 1 ]]; then
    tools=(import)
    [[ $native == 1 ]] && tools+=(icewm)
    for tool in "${tools[@]}"; do
        command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 2; }
    done
    if [[ ! -f "$build/CMakeCache.txt" && $default_build == 1 ]]; then
        (cd "$root" && cmake --preset "$preset")
    fi
    cmake --build "$build" --target "${targets[@]}" || {
        echo "screenshots.sh: could not build ${targets[*]} in $build" >&2
        exit 1
    }
    export SCREENSHOTS_INSIDE_SESSION=1
    SCREENSHOTS_EXECUTABLE="$(private_display_executable "$build" "$program")"
    export SCREENSHOTS_EXECUTABLE
    if [[ $native == 1 ]]; then
        export DESKTOP_SESSION_SCREEN=800x600x24
        exec "$root/tools/desktop-session.sh" --timeout 120 "$0" --native --program "$program" "$build"
    fi
    exec "$root/tools/gui-session.sh" --timeout 120 "$0" --program "$program" "$build"
fi

executable="$SCREENSHOTS_EXECUTABLE"
mkdir -p "$out"

# Prints "left top width height" of an X window on the screen.
window_rectangle() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

if [[ $native == 1 ]]; then
    act="$build/tests/native/native_act"
    program_pid=""
    trap 'kill $program_pid $window_manager_pid 2>/dev/null || true' EXIT
    private_display_window_manager 30
    "$executable" >/dev/null 2>&1 &
    program_pid=$!
    window="$(private_display_window 30 "$program_pid" "$program")"
    shoot() {
        sleep 0.5
        # The window with the frame the window manager put around it.
        local framed
        framed="$(private_display_framed 30 "$window")"
        import -window root -crop "$framed" +repage "$out/$1"
        echo "wrote docs/screenshots/$1"
    }
    if [[ $program == radiogroup ]]; then
        shoot radiogroup-native-enabled.png
        "$act" click "$program_pid" Red
        shoot radiogroup-native-red.png
        "$act" click "$program_pid" Enabled=false
        shoot radiogroup-native-disabled.png
    else
        shoot "$program-native.png"
    fi
    import -window root "$out/$program-native-desktop.png"
    echo "wrote docs/screenshots/$program-native-desktop.png"
    exit 0
fi

act="$build/tests/blackbox/blackbox_act.exe"

wine "$executable" >/dev/null 2>&1 &
program_pid=$!
trap 'kill "$program_pid" 2>/dev/null || true' EXIT

# Wine draws the frame itself, so the X window is the whole window.
window="$(private_display_window 30 "$program_pid" "$program")"
read -r left top width height < <(window_rectangle "$window")

shoot() {
    # Let the window finish painting what the last click changed.
    sleep 0.5
    import -window root -crop "${width}x${height}+${left}+${top}" +repage "$out/$1"
    echo "wrote docs/screenshots/$1"
}

if [[ $program == radiogroup ]]; then
    shoot radiogroup-enabled.png
    wine "$act" click Red
    shoot radiogroup-red.png
    wine "$act" click Enabled=false
    shoot radiogroup-disabled.png
else
    shoot "$program.png"
fi

# The same program in Wine's virtual desktop, whose task bar and title bars
# show the program's icon where the system puts it.
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
wine explorer /desktop=shell,800x600 "$executable" >/dev/null 2>&1 &
program_pid=$!
# Explorer starts the program as a process of its own, not a child of ours.
shown_pid="$(private_display_process 30 "$executable")"
private_display_window 30 "$shown_pid" "$program" >/dev/null
sleep 1
import -window root -crop 800x600+0+0 +repage "$out/$program-desktop.png"
echo "wrote docs/screenshots/$program-desktop.png"
