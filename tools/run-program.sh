#!/usr/bin/env bash
# Starts a program built on the library and shows its window:
#
#   run-program.sh [--picture FILE] PROGRAM [ARGS...]
#
# PROGRAM is the executable, with the arguments to start it with; a Windows
# one (.exe) runs under Wine. On a display (DISPLAY or WAYLAND_DISPLAY is
# set) it starts there, and runs until its window is closed. Without one it
# starts on a private virtual display instead (Xvfb; natively framed by a
# small window manager, IceWM, so the picture shows the title bar with the
# caption and the icon; under Wine in a private session, tools/gui-session.sh,
# whose WINEPREFIX it uses): the script saves a picture of its window in FILE
# (by default PROGRAM-window.png beside the executable, without the .exe),
# closes the program and says where the picture is.
#
# The library installs it with the scripts it uses, in share/cl/ under its
# prefix.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/private-display.sh"

usage() {
    echo "usage: ${0##*/} [--picture FILE] PROGRAM [ARGS...]" >&2
    exit 2
}
picture=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --picture) [[ $# -ge 2 ]] || usage; picture="$2"; shift 2 ;;
        -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;;
        --) shift; break ;;
        -*) usage ;;
        *) break ;;
    esac
done
[[ $# -ge 1 ]] || usage
program="$1"
shift
launcher=()
[[ "$program" == *.exe ]] && launcher=(wine)
if [[ ! -f "$program" || (${#launcher[@]} == 0 && ! -x "$program") ]]; then
    echo "${0##*/}: $program is no executable" >&2
    exit 2
fi
name="$(basename "$program" .exe)"
picture="${picture:-$(dirname "$program")/$name-window.png}"

# On the private display: start, photograph; stop_program closes it.
program_pid=""
stop_program() {
    local pid
    for pid in $program_pid $window_manager_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
photograph() {
    local window framed crop=()
    # Wine draws the window's frame itself; natively the window manager does.
    if [[ ${#launcher[@]} == 0 ]] && command -v icewm >/dev/null; then
        private_display_window_manager 30
    fi
    "${launcher[@]}" "$program" "$@" >/dev/null 2>&1 &
    program_pid=$!
    window="$(private_display_window 30 "$program_pid" "$name")"
    if [[ -n "$window_manager_pid" ]]; then
        framed="$(private_display_framed 30 "$window")"
        crop=(-crop "$framed" +repage)
        window=root
    fi
    # Let it finish painting.
    sleep 1
    import -window "$window" "${crop[@]}" "$picture"
}

if [[ "${RUN_PROGRAM_INSIDE_SESSION:-}" == 1 ]]; then
    unset RUN_PROGRAM_INSIDE_SESSION
    trap stop_program EXIT
    photograph "$@"
    exit 0
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "${launcher[@]}" "$program" "$@"
fi

for tool in Xvfb xwininfo xprop import; do
    command -v "$tool" >/dev/null || {
        echo "${0##*/}: $tool is not installed (Debian's xvfb, x11-utils and imagemagick have them)" >&2
        exit 2
    }
done
echo "${0##*/}: no display here; starting $program on a private virtual display" >&2
if [[ ${#launcher[@]} != 0 ]]; then
    RUN_PROGRAM_INSIDE_SESSION=1 "$here/gui-session.sh" --timeout 400 "$0" --picture "$picture" "$program" "$@"
else
    (
        session_cleanup() { stop_program; }
        private_display_start "${0##*/}" 1280x1024x24
        photograph "$@"
    )
fi
echo "${0##*/}: the window as it opened is in $picture (the program was closed again)" >&2
