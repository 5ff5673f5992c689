#!/usr/bin/env bash
# Builds the program and starts it:
#   tools/run.sh            the Windows program, under Wine (on Windows, run
#                           build/win64/src/radiogroup.exe as it is)
#   tools/run.sh --native   the Linux program, on Qt (build/linux/src/radiogroup)
# With no display to show it on, the program starts on a private virtual
# display instead; the script saves a picture of its window, closes it and
# says where the picture is.
set -euo pipefail
cd "$(dirname "$0")/.."

native=0
case "${1:-}" in
    --native) native=1 ;;
    "") ;;
    *) echo "usage: $0 [--native]" >&2; exit 2 ;;
esac

if [[ $native == 1 ]]; then
    preset=linux
    program=build/linux/src/radiogroup
    start=("$program")
    session=tools/desktop-session.sh
else
    preset=win64
    program=build/win64/src/radiogroup.exe
    start=(wine "$program")
    session=tools/gui-session.sh
    export WINEDEBUG=${WINEDEBUG:--all}
    # A first start makes the Wine prefix; without these it would stop to offer
    # to install Mono and Gecko, which the program does not use.
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
fi
picture="build/$preset/radiogroup-window.png"

# Inside the private display: start, photograph, close.
if [[ "${RUN_INSIDE_SESSION:-}" == 1 ]]; then
    "${start[@]}" >/dev/null 2>&1 &
    program_pid=$!
    trap 'kill "$program_pid" 2>/dev/null || true; wait "$program_pid" 2>/dev/null || true' EXIT
    window=""
    for _ in $(seq 150); do
        window="$(xwininfo -name Form1 2>/dev/null | awk '/Window id:/ {print $4}')" && [[ -n "$window" ]] && break
        sleep 0.2
    done
    [[ -n "$window" ]] || { echo "run.sh: the window did not appear" >&2; exit 1; }
    # Let it finish painting.
    sleep 1
    import -window "$window" "$picture"
    exit 0
fi

tools/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" --target radiogroup

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "${start[@]}"
fi
echo "run.sh: no display here; starting $program on a private virtual display" >&2
RUN_INSIDE_SESSION=1 "$session" --timeout 120 "$0" "$@"
echo "run.sh: the window as it opened is in $picture (the program was closed again)"
