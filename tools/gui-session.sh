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
# The command sees DISPLAY, WINEPREFIX and WINEDEBUG=-all; a process that
# crashes ends at once, without Wine's debugger. Its exit status is
# the script's; 124 means the timeout (default 1800 s) ran out.
set -euo pipefail

source "$(dirname "$0")/private-display.sh"
private_display_args 1800 "$@"

for tool in Xvfb wine wineserver; do
    command -v "$tool" >/dev/null || { echo "gui-session: $tool is not installed" >&2; exit 2; }
done

export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/radiogroup-wine-$(id -u)}"
export WINEDEBUG=-all
# No Mono or Gecko: a fresh prefix would otherwise stop at an install dialog.
# No debugger either: a process that crashes would wait on its dialog until
# the test's time-out, and now ends at once, which its test sees.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
mkdir -p "$WINEPREFIX"

# One session per prefix at a time: the last one out stops the shared server.
exec 9>"$WINEPREFIX/.gui-session.lock"
if ! flock -w 600 9; then
    echo "gui-session: $WINEPREFIX is busy" >&2
    exit 2
fi

session_cleanup() { wineserver -k >/dev/null 2>&1 || true; }
private_display_start gui-session "${GUI_SESSION_SCREEN:-1280x1024x24}"

# A server left over from an interrupted session would not see our display.
wineserver -k >/dev/null 2>&1 || true
# Only this script holds the lock (fd 9): were the server or the services
# that wineboot leaves running to hold it, a session killed outright would
# keep the prefix busy for every later one.
wineserver -p 9>&-
# wineboot's helper services keep its output open, so it writes to a file.
timeout 300 wine wineboot >"$workdir/wineboot.log" 2>&1 9>&- || {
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

private_display_run "$timeout_seconds" "${session_command[@]}"
