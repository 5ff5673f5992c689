#!/usr/bin/env bash
# Builds a program of the tree and starts it:
#   tools/run.sh [PROGRAM]            the Windows program, under Wine (on Windows,
#                                     run build/win64/src/radiogroup.exe as it is)
#   tools/run.sh --native [PROGRAM]   the Linux program as it ships, on Qt
#                                     (build/linux-release/src/radiogroup)
# PROGRAM is the program's CMake target, radiogroup by default (colours, say).
# With no display to show it on, the program starts on a private virtual
# display instead; the script saves a picture of its window in
# build/<preset>/PROGRAM-window.png, closes it and says where the picture is
# (tools/run-program.sh, which does so for any program's executable).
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
else
    preset=win64
    export WINEDEBUG=${WINEDEBUG:--all}
    # A first start makes the Wine prefix; without these it would stop to offer
    # to install Mono and Gecko, which the program does not use.
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
fi

tools/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" --target "$name" || {
    echo "run.sh: could not build $name; is it a program's target in this tree?" >&2
    exit 1
}
program="$(private_display_executable "build/$preset" "$name")"
# What any program's builder has for it too: the library installs the script.
exec tools/run-program.sh --picture "build/$preset/$name-window.png" "$program"
