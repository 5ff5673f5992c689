#!/usr/bin/env bash
# What `cmake --install` puts under a prefix for the program's users: the
# executable, a desktop entry and AppStream metadata that the freedesktop
# validators accept, and the icon in the hicolor theme at every size the
# .ico holds, named as the desktop entry and the metadata name it.
#
# Usage: install_tree_test.sh BUILD_DIR COMPONENT ICON.ico
set -euo pipefail
build="$1" component="$2" ico="$3"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "install-tree: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --component "$component" --prefix "$root" >/dev/null
echo "install-tree: installed files:"
(cd "$root" && find . -type f | sort | sed "s|^\./|  |")

[[ -x "$root/bin/$component" ]] || fail "no executable bin/$component"

shopt -s nullglob
desktops=("$root"/share/applications/*.desktop)
metainfos=("$root"/share/metainfo/*.metainfo.xml)
[[ ${#desktops[@]} == 1 ]] || fail "expected one desktop entry, found ${#desktops[@]}"
[[ ${#metainfos[@]} == 1 ]] || fail "expected one AppStream file, found ${#metainfos[@]}"
(( failures == 0 )) || exit 1
desktop="${desktops[0]}" metainfo="${metainfos[0]}"
id="$(basename "$desktop" .desktop)"

echo "install-tree: desktop-file-validate $(basename "$desktop")"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $(basename "$desktop")"
echo "install-tree: appstreamcli validate --no-net $(basename "$metainfo")"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $(basename "$metainfo")"

# The three files name one id: the desktop entry's file and icon, the metadata's.
[[ "$(basename "$metainfo")" == "$id.metainfo.xml" ]] || fail "$(basename "$metainfo") is not named $id.metainfo.xml"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's Icon= is not $id"
grep -qx "Exec=$component" "$desktop" || fail "the desktop entry does not start $component"
grep -q "<id>$id</id>" "$metainfo" || fail "the metadata's <id> is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $id.desktop"
grep -q "<screenshot" "$metainfo" || fail "the metadata has no screenshot"

# One PNG per image of the icon, of that image's size and pixels, as
# ImageMagick decodes the .ico on its own.
mapfile -t sizes < <(identify -format '%wx%h\n' "$ico")
[[ ${#sizes[@]} -gt 0 ]] || fail "identify reads no image in $ico"
mapfile -t installed < <(cd "$root/share/icons/hicolor" && ls -d -- */ | tr -d /)
[[ "$(printf '%s\n' "${sizes[@]}" | sort)" == "$(printf '%s\n' "${installed[@]}" | sort)" ]] ||
    fail "the theme has sizes ${installed[*]}, the icon ${sizes[*]}"
for index in "${!sizes[@]}"; do
    size="${sizes[$index]}" png="$root/share/icons/hicolor/${sizes[$index]}/apps/$id.png"
    if [[ ! -f "$png" ]]; then fail "no icon $size/apps/$id.png"; continue; fi
    [[ "$(identify -format '%m %wx%h' "$png")" == "PNG $size" ]] || fail "$size/apps/$id.png is not a $size PNG"
    cmp -s <(convert "$ico[$index]" rgba:-) <(convert "$png" rgba:-) ||
        fail "$size/apps/$id.png differs from the icon's $size image"
done
(( failures == 0 )) || exit 1
echo "install-tree: the icon's ${#sizes[@]} sizes are in the theme: ${sizes[*]}"
