#!/usr/bin/env bash
# A program outside the tree, on the installed library, as its builder makes
# it: the library's install holds no program; find_package(cl) takes 1.0 and
# refuses 2.0, saying why; the example program, copied out of the tree and
# built with no build type, gets back-traces that name its own functions and
# lines; its install tree and its own .deb, from cl_add_program's options,
# pass the checks radiogroup's pass.
#
# Usage: outside_program_test.sh BUILD TREE WORK
#   BUILD  this build of the library, which the test installs
#   TREE   the library's tree, whose examples/colours is the program
#   WORK   a folder to work in, emptied first
set -euo pipefail
build="$(cd "$1" && pwd)" tree="$(cd "$2" && pwd)" work="$(realpath -m "$3")"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
prefix="$work/cl" app="$work/colours"
failures=0
fail() { echo "outside-program: $*" >&2; failures=$((failures + 1)); }

# ---- The library's install ----------------------------------------------------
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
mapfile -t programs < <(cd "$prefix" && find bin share/applications share/metainfo share/icons share/man share/doc \
    -type f ! -name formc ! -name linesyms 2>/dev/null)
((${#programs[@]} == 0)) || fail "the library's install holds a program's files: ${programs[*]}"
[[ -x "$prefix/bin/formc" ]] || fail "the library's install holds no bin/formc"
echo "outside-program: the library's install holds bin/$(ls "$prefix/bin" | tr '\n' ' ')and no program"

# ---- The package's version ------------------------------------------------------
# A project that asks for VERSION, configured against the prefix; prints what
# CMake says.
configure_asking() {
    local version="$1" dir="$work/asks-$1"
    mkdir -p "$dir"
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(asks LANGUAGES CXX)\nfind_package(cl %s REQUIRED)\n' \
        "$version" >"$dir/CMakeLists.txt"
    cmake -S "$dir" -B "$dir/build" -DCMAKE_PREFIX_PATH="$prefix" 2>&1
}
configure_asking 1.0 >"$work/asks-1.0.log" || { cat "$work/asks-1.0.log" >&2; fail "find_package(cl 1.0 REQUIRED) fails"; }
if configure_asking 2.0 >"$work/asks-2.0.log"; then
    fail "find_package(cl 2.0 REQUIRED) succeeds against the library 1.0"
else
    # CMake names the version asked for and the one it found.
    tr -s ' \n' ' ' <"$work/asks-2.0.log" >"$work/asks-2.0.flat"
    for said in 'compatible with requested version "2.0"' 'version: 1.0.0'; do
        grep -qF "$said" "$work/asks-2.0.flat" || { cat "$work/asks-2.0.log" >&2; fail "asking for 2.0 does not say '$said'"; }
    done
    echo "outside-program: find_package(cl 2.0 REQUIRED) fails: the package is 1.0.0"
fi

# ---- The program, built outside the tree --------------------------------------------
# Its tests are the tree's business here: the guide's test runs them.
cp -r "$tree/examples/colours" "$app"
rm -rf "$app/tests"
# Its window without its description, so that its start-up fails with a back-trace.
printf '\ncl_add_program_variant(colours-noform PROGRAM colours)\n' >>"$app/CMakeLists.txt"
cmake -S "$app" -B "$app/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$app/build" >"$work/build.log" 2>&1 || { tail -n 50 "$work/build.log" >&2; exit 1; }
reached=$(grep -rIoh "$tree/[^[:space:]\"';)]*" "$app/build" | grep -v "^$work/" | sort -u | head -n 5 || true)
[[ -z "$reached" ]] || fail "the program's build reaches into the tree: $reached"

# The start-up error's back-trace, which the program writes to standard error
# before its error box waits for an answer; then it is ended.
trace="$work/backtrace.txt"
QT_QPA_PLATFORM=offscreen "$app/build/colours-noform" >"$trace" 2>&1 &
pid=$!
deadline=$((SECONDS + 60))
until grep -q 'colours\.cpp:' "$trace" || ! kill -0 "$pid" 2>/dev/null || ((SECONDS >= deadline)); do
    sleep 0.2
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
if grep -Eq ' in Main at [^ ]*colours\.cpp:[0-9]+$' "$trace"; then
    echo "outside-program: its back-trace names its own functions: $(grep -Eo '[^ ]+ at [^ ]*colours\.cpp:[0-9]+' "$trace" | tr '\n' ' ')"
else
    cat "$trace" >&2
    fail "the back-trace names none of the program's functions and lines in colours.cpp"
fi

# ---- What it ships ----------------------------------------------------------------
bash "$here/install_tree_test.sh" "$app/build" colours "$app/colours.ico" || fail "its install tree"
bash "$here/deb_test.sh" contents "$app/build" || fail "its .deb"
(cd "$app/build" && cpack >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack in its build folder"; }
[[ -f "$app/build/packages/colours_1.0.0_amd64.deb" ]] || fail "cpack in its build folder made no packages/colours_1.0.0_amd64.deb"
((failures == 0)) || exit 1
echo "outside-program: the program outside the tree builds, installs and packages itself"
