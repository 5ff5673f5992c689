#!/usr/bin/env bash
# Runs one command on a private Linux desktop: its own Xvfb, its own D-Bus
# session and accessibility bus, all torn down afterwards. Native programs
# started inside are seen through the accessibility bus (AT-SPI), as screen
# readers and GUI test tools see them. The Wine sibling is tools/gui-session.sh.
#
# Usage: tools/desktop-session.sh [--timeout SECONDS] [--] COMMAND [ARGS...]
#
# Environment:
#   DESKTOP_SESSION_SCREEN   Xvfb screen geometry (default 1280x1024x24)
#
# The command sees DISPLAY, DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR and
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. Its exit status is the script's; 124
# means the timeout (default 600 s) ran out.
set -euo pipefail

timeout_seconds=600
while [[ $# -gt 0 ]]; do
    case "$1" in
        --timeout) timeout_seconds="$2"; shift 2 ;;
        --) shift; break ;;
        -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) break ;;
    esac
done
if [[ $# -eq 0 ]]; then
    echo "usage: $0 [--timeout SECONDS] [--] COMMAND [ARGS...]" >&2
    exit 2
fi

bus_launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -x "$candidate" ]] && { bus_launcher="$candidate"; break; }
done
for tool in Xvfb dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "desktop-session: $tool is not installed" >&2; exit 2; }
done
[[ -n "$bus_launcher" ]] || { echo "desktop-session: at-spi-bus-launcher is not installed" >&2; exit 2; }

# Inside the D-Bus session: the accessibility bus, then the command.
if [[ "${DESKTOP_SESSION_INSIDE:-}" == 1 ]]; then
    unset DESKTOP_SESSION_INSIDE
    "$bus_launcher" --launch-immediately >/dev/null 2>&1 &
    launcher_pid=$!
    trap 'kill "$launcher_pid" 2>/dev/null || true' EXIT
    # The launcher is ready once it owns its name on the session bus.
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' && break
        sleep 0.05
    done
    set +e
    "$@"
    exit $?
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
Xvfb -displayfd 3 -screen 0 "${DESKTOP_SESSION_SCREEN:-1280x1024x24}" -nolisten tcp \
    3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$workdir/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$workdir/xvfb.log" >&2; exit 2; }
    sleep 0.1
done
display_number="$(tr -dc '0-9' <"$workdir/display")"
[[ -n "$display_number" ]] || { echo "desktop-session: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$display_number"
mkdir -m 700 "$workdir/runtime"
export XDG_RUNTIME_DIR="$workdir/runtime"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export DESKTOP_SESSION_INSIDE=1

set +e
# dbus-daemon's notice that it may not raise its file limit is noise here.
timeout --kill-after=10 "$timeout_seconds" dbus-run-session -- "$0" "$@" \
    2> >(grep --line-buffered -v 'Failed to set fd limit' >&2) <&0 &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
set -e
exit "$status"
