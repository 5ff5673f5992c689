#!/usr/bin/env bash
# Runs one command inside a private headless desktop: its own Xvfb, a Wine
# prefix and a persistent wineserver, all torn down afterwards even when the
# command fails or hangs.
#
# Usage: tools/gui-session.sh [--timeout SECONDS] [--] COMMAND [ARGS...]
#
# Environment:
#   WINEPREFIX           prefix to use (default: a per-user one under $TMPDIR or /tmp,
#                        kept between runs because making one takes a while)
#   GUI_SESSION_SCREEN   Xvfb screen geometry (default 1280x1024x24)
#
# The command sees DISPLAY, WINEPREFIX and WINEDEBUG=-all. Its exit status is
# the script's; 124 means the timeout (default 1800 s) ran out.
set -euo pipefail

timeout_seconds=1800
while [[ $# -gt 0 ]]; do
    case "$1" in
        --timeout) timeout_seconds="$2"; shift 2 ;;
        --) shift; break ;;
        -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) break ;;
    esac
done
if [[ $# -eq 0 ]]; then
    echo "usage: $0 [--timeout SECONDS] [--] COMMAND [ARGS...]" >&2
    exit 2
fi

for tool in Xvfb wine wineserver; do
    command -v "$tool" >/dev/null || { echo "gui-session: $tool is not installed" >&2; exit 2; }
done

export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/radiogroup-wine-$(id -u)}"
export WINEDEBUG=-all
# No Mono or Gecko: a fresh prefix would otherwise stop at an install dialog.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"

# One session per prefix at a time: the last one out stops the shared server.
exec 9>"$WINEPREFIX/.gui-session.lock"
if ! flock -w 600 9; then
    echo "gui-session: $WINEPREFIX is busy" >&2
    exit 2
fi

workdir="$(mktemp -d)"
xvfb_pid=""
command_pid=""
cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    if [[ -n "$command_pid" ]]; then
        kill -TERM "$command_pid" 2>/dev/null || true
        wait "$command_pid" 2>/dev/null || true
    fi
    wineserver -k >/dev/null 2>&1 || true
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$workdir"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Xvfb picks a free display number and writes it to the file.
Xvfb -displayfd 3 -screen 0 "${GUI_SESSION_SCREEN:-1280x1024x24}" -nolisten tcp \
    3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$workdir/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$workdir/xvfb.log" >&2; exit 2; }
    sleep 0.1
done
display_number="$(tr -dc '0-9' <"$workdir/display")"
[[ -n "$display_number" ]] || { echo "gui-session: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$display_number"

# A server left over from an interrupted session would not see our display.
wineserver -k >/dev/null 2>&1 || true
wineserver -p
# wineboot's helper services keep its output open, so it writes to a file.
timeout 300 wine wineboot >"$workdir/wineboot.log" 2>&1 || {
    echo "gui-session: wineboot failed" >&2; cat "$workdir/wineboot.log" >&2; exit 2; }
# Wine draws its own window frames and closes windows at once; with the
# default managed windows it would wait for a window manager that never comes.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

# The title bar's buttons are drawn with Marlett, and the captions with Tahoma;
# without them in the prefix the buttons show as letters.
fonts_dir="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts_dir"
for font in marlett.ttf tahoma.ttf tahomabd.ttf; do
    [[ -f "/usr/share/wine/fonts/$font" && ! -f "$fonts_dir/$font" ]] && cp "/usr/share/wine/fonts/$font" "$fonts_dir/"
done

# In the background so that a signal reaches the traps at once; stdin stays the caller's.
set +e
timeout --kill-after=10 "$timeout_seconds" "$@" <&0 &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
set -e
exit "$status"
