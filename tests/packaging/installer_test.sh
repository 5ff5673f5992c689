#!/usr/bin/env bash
# The Windows installer of a build tree, made by CPack's NSIS generator, run
# silently (/S) in a fresh Wine prefix as a user would run it:
#  - the program is in the install folder, identical to the build's, and
#    starts and closes with status 0 from there;
#  - the Start menu has its entry, which points at it and carries its icon,
#    and the system lists it for removal;
#  - its uninstaller, run silently, leaves the prefix's files and registry as
#    they were before the install, compared as the no-writes test compares
#    them: what the same sessions change without any install is Wine's doing.
# And the plain .zip holds the executable alone, identical to the build's.
#
# Usage: installer_test.sh PROGRAM_BUILD_DIR ACT
#   PROGRAM_BUILD_DIR  the program's build folder, with its CPackConfig.cmake and radiogroup.exe
#   ACT  the black-box hand (blackbox_act.exe), which starts the program and closes it
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
session="$here/../../tools/gui-session.sh"
source "$here/../blackbox/prefix_snapshot.sh"
build="$1" act="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix"
# Wine mirrors Start-menu entries into the desktop's menus under the home
# folder; they stay inside the test's own.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
failures=0
fail() { echo "installer: $*" >&2; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -G "NSIS;ZIP" -B "$work/packages" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2; exit 1; }
installer="$(find "$work/packages" -maxdepth 1 -name '*.exe')"
zip="$(find "$work/packages" -maxdepth 1 -name '*.zip')"
[[ -n "$installer" && -n "$zip" ]] || { echo "installer: cpack made no installer or zip" >&2; cat "$work/cpack.log" >&2; exit 1; }
program="$build/radiogroup.exe"
echo "installer: $(basename "$installer") $(stat -c %s "$installer") bytes," \
    "$(basename "$zip") $(stat -c %s "$zip") bytes"

python3 -m zipfile -l "$zip"
python3 -m zipfile -e "$zip" "$work/unzipped"
[[ "$(cd "$work/unzipped" && find . -type f)" == "./radiogroup.exe" ]] || fail "the zip holds more than radiogroup.exe"
cmp -s "$work/unzipped/radiogroup.exe" "$program" || fail "the zip's radiogroup.exe is not the build's"

run() {
    local log="$work/session.log"
    "$session" --timeout 240 "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
}
neutral=(wine cmd /c exit 0)

# The first session makes the prefix and settles what a first start writes.
run "${neutral[@]}"
prefix_snapshot --contents >"$work/0"
run "${neutral[@]}"
prefix_snapshot --contents >"$work/1"

folder='C:\Program Files\radiogroup'
installed="$WINEPREFIX/drive_c/Program Files/radiogroup"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Radio Group"
run wine "$installer" /S
echo "installer: installed files:"
(cd "$WINEPREFIX/drive_c" && find "Program Files/radiogroup" "ProgramData/Microsoft/Windows/Start Menu/Programs/Radio Group" \
    -type f 2>/dev/null | sed "s/^/  /" || true)
cmp -s "$installed/radiogroup.exe" "$program" || fail "no radiogroup.exe of the build's in $folder"
[[ -f "$installed/Uninstall.exe" ]] || fail "no uninstaller in $folder"
if [[ -f "$menu/Radio Group.lnk" ]]; then
    link="$(python3 "$here/read_lnk.py" "$menu/Radio Group.lnk")"
    echo "installer: the Start-menu entry: ${link//$'\n'/; }"
    grep -qixF "target $folder\\radiogroup.exe" <<<"$link" || fail "the Start-menu entry does not point at the program"
    grep -qixF "icon $folder\\radiogroup.exe,0" <<<"$link" || fail "the Start-menu entry does not carry the program's icon"
else
    fail "no Start-menu entry Radio Group"
fi
uninstall_key='[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\radiogroup]'
grep -qF "$uninstall_key" "$WINEPREFIX/system.reg" || fail "the system does not list the program for removal"

# It starts from the install folder and ends with 0 when its window is closed.
run wine "$act" run "$folder\\radiogroup.exe" Red || fail "the installed program did not start, or did not end with 0"

# The uninstaller starts a copy of itself (Un.exe, in the temporary folder)
# and ends; the session waits for the copy. The copy cannot delete itself and
# leaves that to the next start of Windows, which wineboot -r is.
run bash -c '"$0" Un.exe 120 wine "$1" /S && wine wineboot -r' "$here/wine_wait.sh" "$folder\\Uninstall.exe"
cat "$work/session.log"
prefix_snapshot --contents >"$work/2"
run "${neutral[@]}"
prefix_snapshot --contents >"$work/3"

sort -u <(prefix_changed "$work/0" "$work/1") <(prefix_changed "$work/2" "$work/3") >"$work/wine"
prefix_changed "$work/1" "$work/2" >"$work/changed"
comm -23 "$work/changed" "$work/wine" >"$work/left"
# The uninstaller's copy asks Windows to delete its folder at the next start,
# before the copy itself; Wine's start removes the file but not the (then
# empty) folder. NSIS leaves it on Windows too; it is not ours to remove.
temporary='^dir \./drive_c/users/[^/]+/Temp/~nsu[0-9]*\.tmp$'
: >"$work/own"
while read -r entry; do
    path="$WINEPREFIX/${entry#* ./}"
    if [[ "$entry" =~ $temporary && -d "$path" && -z "$(ls -A "$path")" ]]; then
        echo "installer: the uninstaller's empty temporary folder is left, as NSIS leaves it: ${entry#dir ./}"
    else
        echo "$entry" >>"$work/own"
    fi
done <"$work/left"
mv "$work/own" "$work/left"
echo "installer: Wine changed $(wc -l <"$work/wine") entries in sessions of its own," \
    "install and uninstall $(wc -l <"$work/changed"), of them their own: $(wc -l <"$work/left")"
if [[ -s "$work/left" ]]; then
    fail "the uninstall did not leave the prefix as it was:"
    sed 's/^/  /' "$work/left" >&2
fi
(( failures == 0 ))
