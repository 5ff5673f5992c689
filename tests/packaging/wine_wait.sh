#!/usr/bin/env bash
# Runs a Windows program under Wine and then waits until no Windows program
# NAME (C:\...\NAME) runs in this prefix: for a program that hands its work
# to a process it starts and ends at once (an NSIS uninstaller).
#
# Usage: wine_wait.sh NAME SECONDS COMMAND...
set -euo pipefail
name="$1" seconds="$2"
shift 2
"$@"
prefix="${WINEPREFIX:?}"
running() {
    local pid program
    # Candidates by name, then only this prefix's: other sessions may run the same program.
    for pid in $(pgrep -f -- "$name" || true); do
        { tr '\0' '\n' <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$prefix"; } 2>/dev/null || continue
        program="$({ tr '\0' '\n' <"/proc/$pid/cmdline" | head -n 1; } 2>/dev/null)"
        [[ "$program" == *\\"$name" ]] && return 0
    done
    return 1
}
start=$SECONDS
seen=0
while running; do
    seen=1
    (( SECONDS - start < seconds )) || { echo "wine_wait: $name still runs after $seconds s" >&2; exit 1; }
    sleep 0.2
done
if (( seen )); then
    echo "wine_wait: waited $((SECONDS - start)) s for $name to end"
else
    echo "wine_wait: $name had ended already"
fi
