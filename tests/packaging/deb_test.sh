#!/usr/bin/env bash
# The Debian package of a program, made by CPack in the program's build
# folder (where its CPackConfig.cmake is) as a user gets it.
#
#   deb_test.sh contents BUILD_DIR
#       its fields and files: Depends computed from the linked libraries, the
#       executable stripped with its debug information under its build id;
#       lintian reports no error (its warnings are printed)
#   deb_test.sh install BUILD_DIR SESSION TESTS
#       dpkg -i on this machine, the installed program's black-box smoke test
#       (TESTS, the native black-box suite, on a SESSION desktop), dpkg -r, and
#       nothing of it left. Needs root; skipped (77) without, or when the
#       package is installed already.
set -euo pipefail
mode="$1" build="$2"
work="$(mktemp -d)"
installed=""
cleanup() {
    [[ -z "$installed" ]] || dpkg -r "$installed" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2; exit 1; }
deb="$(find "$work" -maxdepth 1 -name '*.deb')"
[[ -n "$deb" ]] || { echo "deb: cpack made no .deb" >&2; cat "$work/cpack.log" >&2; exit 1; }
package="$(dpkg-deb --field "$deb" Package)"

if [[ "$mode" == contents ]]; then
    failures=0
    fail() { echo "deb: $*" >&2; failures=$((failures + 1)); }
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"
    depends="$(dpkg-deb --field "$deb" Depends)"
    # dpkg-shlibdeps names the libraries' packages, with the versions the symbols need.
    for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
        [[ "$depends" =~ (^|, )"$library"\ \(\>=\ [0-9] ]] || fail "Depends lacks $library (>= ...): $depends"
    done

    dpkg-deb --extract "$deb" "$work/root"
    executable="$work/root/usr/bin/$package"
    [[ -x "$executable" ]] || fail "no executable usr/bin/$package"
    [[ "$(file -b "$executable")" == *", stripped" ]] || fail "usr/bin/$package is not stripped: $(file -b "$executable")"
    id="$(readelf --notes "$executable" | sed -n 's/^ *Build ID: //p')"
    debug="$work/root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
    if [[ -z "$id" || ! -f "$debug" ]]; then
        fail "no debug information under the build id '${id}'"
    else
        for section in .debug_line .debug_info; do
            readelf -S "$debug" 2>/dev/null | grep -q " $section " || fail "the debug information lacks $section"
        done
    fi

    echo "deb: lintian $(basename "$deb")"
    lintian --fail-on error --display-info "$deb" | tee "$work/lintian.log" || fail "lintian reports errors"
    echo "deb: lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors," \
        "$(grep -c '^W:' "$work/lintian.log" || true) warnings"
    (( failures == 0 ))
    exit
fi

[[ "$mode" == install ]] || { echo "usage: $0 contents|install PROGRAM_BUILD_DIR [SESSION TESTS]" >&2; exit 2; }
session="$3" tests="$4"
if [[ "$(id -u)" != 0 ]]; then
    echo "deb: skipped: installing a package on this machine needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    echo "deb: skipped: $package is installed on this machine already, and the test would remove it"
    exit 77
fi

# Another install may hold dpkg's lock for a while. A failed install may
# leave the package unpacked, so the clean-up removes it from here on.
installed="$package"
for attempt in $(seq 60); do
    if dpkg -i "$deb" >"$work/dpkg.log" 2>&1; then break; fi
    grep -q 'lock' "$work/dpkg.log" && (( attempt < 60 )) || { cat "$work/dpkg.log" >&2; exit 1; }
    sleep 2
done
mapfile -t files < <(dpkg -L "$package")
echo "deb: installed $package: ${#files[@]} paths"
program="$(command -v "$package")"
[[ "$program" == "/usr/bin/$package" ]] || { echo "deb: $package is not on the PATH as /usr/bin/$package" >&2; exit 1; }

# The window shows, with its caption and icon; closing it ends the program with 0.
RADIOGROUP_EXE="$program" "$session" --timeout 170 "$tests" \
    --gtest_filter='MainWindow.OpensAtItsPlaceWithItsSizeAndCaption:MainWindow.OffersTheProgramsIconToTheWindowManager:MainWindow.ClosingEndsTheProcessWithStatusZero'

dpkg -r "$package" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; exit 1; }
installed=""
left=()
for path in "${files[@]}"; do
    # Directories the system shares (/usr/share, ...) stay; the package's files go.
    [[ -e "$path" && ! -d "$path" ]] && left+=("$path")
done
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || (( ${#left[@]} )); then
    echo "deb: dpkg -r left $package installed or these files behind: ${left[*]}" >&2
    exit 1
fi
echo "deb: removed $package; none of its files is left"
