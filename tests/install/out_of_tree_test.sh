#!/usr/bin/env bash
# Installs this build of the library into a fresh prefix and builds a program
# outside the tree against the installed package, as a user of the library
# would, then checks what came out.
# Usage: out_of_tree_test.sh BUILD_DIR PROGRAM_DIR PROGRAM WORK_DIR [TOOLCHAIN_NAME]
# With TOOLCHAIN_NAME (the cross build's), the program is configured with the
# toolchain file the package installs under x86_64-w64-mingw32/share/cl.
set -euo pipefail
build=$1 source=$2 program=$3 work=$4 cross=${5:-}
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# A copy, so that nothing of this tree is within reach of the program's build.
cp -r "$source" "$work/source"
configure=(cmake -S "$work/source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release)
if [[ -n $cross ]]; then
    configure+=(--toolchain "$prefix/x86_64-w64-mingw32/share/cl/$cross")
    exe=$work/build/$program.exe
else
    configure+=(-DCMAKE_PREFIX_PATH="$prefix")
    exe=$work/build/$program
fi
"${configure[@]}" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
[[ -x $exe ]] || { echo "no executable $exe"; exit 1; }

# The description was checked by the program's own checker, built for this host.
checker=$(find "$work/build" -name "$program-formcheck" -type f -perm -u+x | head -n 1)
[[ -n $checker ]] || { echo "no form checker $program-formcheck was built"; exit 1; }
"$checker" check "$work/source"/*.form
printf 'object Form1: TForm1\n  Captoin = %s\nend\n' "'x'" >"$work/bad.form"
if "$checker" check "$work/bad.form" 2>"$work/bad.log"; then
    echo "the checker took a misspelt property"; exit 1
fi
grep -q "bad.form:2:3: error: " "$work/bad.log" || { echo "checker said:"; cat "$work/bad.log"; exit 1; }

# The package's files, not the tree's, were used.
if grep -rq "$(cd "$(dirname "$0")/../.." && pwd)/lib" "$work/build/build.ninja"; then
    echo "the program's build reaches into the source tree"; exit 1
fi
echo "built $exe against the package installed in $prefix"
