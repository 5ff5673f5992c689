#!/usr/bin/env bash
# Builds a program of the tree and starts it:
#   tools/run.sh [PROGRAM]            the Windows program, under Wine (on Windows,
#                                     run build/win64/src/radiogroup.exe as it is)
#   tools/run.sh --native [PROGRAM]   the Linux program as it ships, on Qt
#                                     (build/linux-release/src/radiogroup)
# PROGRAM is the program's CMake target, radiogroup by default (colours, say).
# With no display to show it on, the program starts on a private virtual
# display instead; the script saves a picture of its window in
# build/<preset>/PROGRAM-window.png, closes it and says where the picture is.
# Natively a small window manager (IceWM) frames the window there, so the
# picture shows its title bar, as on a desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/private-display.sh

usage() { echo "usage: $0 [--native] [PROGRAM]" >&2; exit 2; }
native=0
name=""
for argument in "$@"; do
    case "$argument" in
        --native) native=1 ;;
        -*) usage ;;
        *) [[ -z "$name" ]] || usage; name="$argument" ;;
    esac
done
name="${name:-radiogroup}"
# A target name: the build graph says which executable it makes.
[[ "$name" =~ ^[A-Za-z0-9_.+-]+$ ]] || usage

if [[ $native == 1 ]]; then
    preset=linux-release
    launcher=()
    session=tools/desktop-session.sh
else
    preset=win64
    launcher=(wine)
    session=tools/gui-session.sh
    export WINEDEBUG=${WINEDEBUG:--all}
    # A first start makes the Wine prefix; without these it would stop to offer
    # to install Mono and Gecko, which the program does not use.
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
fi
picture="build/$preset/$name-window.png"

# Inside the private display: start, photograph, close.
if [[ "${RUN_INSIDE_SESSION:-}" == 1 ]]; then
    program="$RUN_EXECUTABLE"
    program_pid=""
    trap 'kill $program_pid $window_manager_pid 2>/dev/null || true; wait 2>/dev/null || true' EXIT
    # Wine draws the window's frame itself; on Qt the window manager does,
    # and the picture shows its title bar with the caption and the icon.
    if [[ $native == 1 ]]; then
        private_display_window_manager 30
    fi
    "${launcher[@]}" "$program" >/dev/null 2>&1 &
    program_pid=$!
    window="$(private_display_window 30 "$program_pid" "$name")"
    crop=()
    if [[ $native == 1 ]]; then
        framed="$(private_display_framed 30 "$window")"
        crop=(-crop "$framed" +repage)
        window=root
    fi
    # Let it finish painting.
    sleep 1
    import -window "$window" "${crop[@]}" "$picture"
    exit 0
fi

tools/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" --target "$name" || {
    echo "run.sh: could not build $name; is it a program's target in this tree?" >&2
    exit 1
}
program="$(private_display_executable "build/$preset" "$name")"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "${launcher[@]}" "$program"
fi
echo "run.sh: no display here; starting $program on a private virtual display" >&2
RUN_INSIDE_SESSION=1 RUN_EXECUTABLE="$program" "$session" --timeout 120 "$0" "$@"
echo "run.sh: the window as it opened is in $picture (the program was closed again)"
