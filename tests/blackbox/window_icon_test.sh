#!/usr/bin/env bash
# The program's window offers its own icon to the desktop's window manager,
# which the title bar and the task list show: a 16x16 image, and a 32x32 one
# that is the icon file's, pixel for pixel where that is opaque.
#
# Usage: window_icon_test.sh PROGRAM ICON_FILE [TITLE]
# TITLE is the window's, Form1 by default. A PROGRAM.exe runs under Wine,
# any other natively. Runs inside the tests' session: DISPLAY is set, and
# WINEPREFIX for Wine.
set -euo pipefail
program="$1" icon_file="$2" title="${3:-Form1}"
work="$(mktemp -d)"
launcher=()
[[ "$program" == *.exe ]] && launcher=(wine)
"${launcher[@]}" "$program" >"$work/run.log" 2>&1 &
pid=$!
cleanup() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The window manager's view of the window: its X window, found by its title,
# and the images of its _NET_WM_ICON as numbers (width, height, then one
# ARGB value a pixel, for each image). Without -len, xprop cuts the list
# short, within the 256x256 image that Qt offers first.
read_icon() {
    local window
    window=$(xwininfo -root -tree | awk -v name="\"$title\": (" 'index($0, name) { print $1; exit }')
    [[ -n "$window" ]] &&
        xprop -len 16777216 -id "$window" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON 2>/dev/null |
        sed -n 's/^_NET_WM_ICON=//p' | tr -d ' ' | tr ',' '\n' >"$work/offered" && [[ -s "$work/offered" ]]
}
# Until the window offers an icon or the program ends; a deadline in case
# it does neither, which a loaded machine does not move.
deadline=$((SECONDS + 60))
until read_icon; do
    kill -0 "$pid" 2>/dev/null || break
    ((SECONDS < deadline)) || break
    sleep 0.1
done
if [[ ! -s "$work/offered" ]]; then
    echo "window_icon_test: no window titled $title with an icon appeared" >&2
    cat "$work/run.log" >&2
    exit 1
fi

# The icon file's bytes, one a line; its 32x32 image is a bottom-up BGRA
# bitmap after a 40-byte header.
od -An -tu1 -v "$icon_file" | tr -s ' ' '\n' | sed '/^$/d' >"$work/file"
awk '
    NR == FNR { byte[NR - 1] = $1; next }
    { offered[FNR] = $1; count = FNR }
    function u32(at) { return byte[at] + 256 * (byte[at + 1] + 256 * (byte[at + 2] + 256 * byte[at + 3])) }
    END {
        for (i = 0; i < byte[4] + 256 * byte[5]; ++i) {
            entry = 6 + 16 * i
            if (byte[entry] == 32 && byte[entry + 1] == 32) pixels = u32(entry + 12) + 40
        }
        if (!pixels) { print "window_icon_test: the icon file has no 32x32 image"; exit 1 }
        # Each offered image, by its size.
        for (at = 1; at + 1 <= count; at += 2 + offered[at] * offered[at + 1]) {
            sizes = sizes " " offered[at] "x" offered[at + 1]
            if (offered[at] == 32 && offered[at + 1] == 32) image32 = at + 2
            if (offered[at] == 16 && offered[at + 1] == 16) image16 = 1
        }
        if (!image32 || !image16) { print "window_icon_test: the window offers the images" sizes ", not 32x32 and 16x16"; exit 1 }
        for (y = 0; y < 32; ++y)
            for (x = 0; x < 32; ++x) {
                expected = u32(pixels + 4 * ((31 - y) * 32 + x))
                if (expected < 4278190080) continue  # not opaque
                ++opaque
                if (offered[image32 + y * 32 + x] != expected) ++different
            }
        if (opaque < 32 * 32 / 4 || different) {
            print "window_icon_test: " different + 0 " of the " opaque + 0 " opaque pixels of the 32x32 image differ"
            exit 1
        }
    }' "$work/file" "$work/offered" >&2
