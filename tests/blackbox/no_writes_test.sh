#!/usr/bin/env bash
# A run of the program (start, choose, switch the group off and on, close)
# writes no file and no registry key of its own in the Wine prefix.
#
# Wine writes some whenever any program runs: wineboot and the session's
# settings at the start, the registry files when the server stops, caches.
# The same window on the bare Win32 API (bench/reference), worked the same
# way before and after, shows what that is; the program may change only what
# that window's runs change too.
#
# Usage: no_writes_test.sh ACT PROGRAM REFERENCE
# It runs its own sessions (tools/gui-session.sh) in a prefix of its own,
# NO_WRITES_PREFIX (by default the session's prefix with "-nowrites"), made
# on first use.
set -euo pipefail
session="$(cd "$(dirname "$0")/../.." && pwd)/tools/gui-session.sh"
act="$1" program="$2" reference="$3"
export WINEPREFIX="${NO_WRITES_PREFIX:-${WINEPREFIX:-${TMPDIR:-/tmp}/radiogroup-wine-$(id -u)}-nowrites}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/prefix_snapshot.sh"

run() { "$session" --timeout 120 wine "$@" >"$work/run.log" 2>&1 || { cat "$work/run.log"; return 1; }; }

# A first session makes the prefix and settles what a first start writes.
actions=(Red Enabled=false Enabled=true)
run "$act" run "$reference" "${actions[@]}"
prefix_snapshot >"$work/0"
run "$act" run "$reference" "${actions[@]}"
prefix_snapshot >"$work/1"
run "$act" run "$program" "${actions[@]}"
prefix_snapshot >"$work/2"
run "$act" run "$reference" "${actions[@]}"
prefix_snapshot >"$work/3"

sort -u <(prefix_changed "$work/0" "$work/1") <(prefix_changed "$work/2" "$work/3") >"$work/wine"
prefix_changed "$work/1" "$work/2" >"$work/program"
comm -23 "$work/program" "$work/wine" >"$work/own"
echo "no-writes: Wine changed $(wc -l <"$work/wine") entries in the reference's runs," \
    "the program's run $(wc -l <"$work/program"), of them its own: $(wc -l <"$work/own")"
if [[ -s "$work/own" ]]; then
    echo "no-writes: the program wrote these:"
    cat "$work/own"
    exit 1
fi
