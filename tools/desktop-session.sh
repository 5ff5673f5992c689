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

source "$(dirname "$0")/private-display.sh"
private_display_args 600 "$@"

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
    # The launcher is ready once it owns its name on the session bus; a
    # program started before then is not seen on the accessibility bus.
    deadline=$(($(private_display_now) + 60 * 1000000))
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; do
        if ! private_display_alive "$launcher_pid" || (($(private_display_now) >= deadline)); then
            echo "desktop-session: the accessibility bus did not start" >&2
            exit 2
        fi
        sleep 0.05
    done
    set +e
    "${session_command[@]}"
    exit $?
fi

private_display_start desktop-session "${DESKTOP_SESSION_SCREEN:-1280x1024x24}"
mkdir -m 700 "$workdir/runtime"
export XDG_RUNTIME_DIR="$workdir/runtime"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export DESKTOP_SESSION_INSIDE=1

# dbus-daemon's notice that it may not raise its file limit is noise here.
private_display_run "$timeout_seconds" dbus-run-session -- "$0" -- "${session_command[@]}" 2> >(grep --line-buffered -v 'Failed to set fd limit' >&2)
