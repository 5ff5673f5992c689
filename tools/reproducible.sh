#!/usr/bin/env bash
# Checks that what ships is reproducible: two builds of one tree, in other
# folders and at other times, give the same bytes.
#
# Usage: tools/reproducible.sh PRESET...     (linux-release, win64)
#
# The first build of each preset is build/PRESET as it is (the test command
# has just built it; the script builds the program there if it is stale). The
# second is made now from a copy of the tree in a folder of another name,
# into a build folder of another name, under a stricter umask (077, as a
# careful builder's): only the program and what its packages hold. Both then make the packages, and the executable and each
# package are compared byte for byte; the first difference is named by file
# and offset (and, for an executable, its section). On success the second
# build is removed; on failure it is kept and its place printed.
#
# Environment: SOURCE_DATE_EPOCH, when set, is used by both builds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

[[ $# -gt 0 ]] || { echo "usage: $0 PRESET..." >&2; exit 2; }
for preset in "$@"; do
    case "$preset" in
        linux-release) ;;
        win64) ;;
        *) echo "reproducible.sh: no shipped build for the preset $preset (linux-release, win64)" >&2; exit 2 ;;
    esac
    [[ -f "build/$preset/CMakeCache.txt" ]] || {
        echo "reproducible.sh: build/$preset is not configured: the first build is missing" >&2
        exit 2
    }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/reproducible.XXXXXX")"
keep=0
trap '[[ $keep == 1 ]] || rm -rf "$work"' EXIT

# The copy holds the tree as it is, uncommitted changes too, and the commit
# checked out, whose date the packages take when SOURCE_DATE_EPOCH is unset.
copy="$work/another-checkout"
make_copy() {
    umask 077
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git clone --quiet --shared --no-checkout "$root" "$copy"
        git -C "$copy" checkout --quiet --detach "$(git rev-parse HEAD)"
        git ls-files -z --deleted | (cd "$copy" && xargs -0r rm -f --)
        git ls-files -z --modified --others --exclude-standard | tar --null -T - -cf - | tar -C "$copy" -xf -
    else
        mkdir "$copy"
        tar --exclude=./build -cf - . | tar -C "$copy" -xf -
    fi
}
(make_copy)

# Prints "name offset size" of each section whose bytes lie in the file.
sections() {
    objdump -h "$1" 2>/dev/null | awk '$1 ~ /^[0-9]+$/ {print $2, strtonum("0x" $6), strtonum("0x" $3)}'
}

# Compares two files; on a difference says where it starts.
same_bytes() {
    local first="$1" second="$2" what="$3" difference offset where
    if [[ ! -f "$second" ]]; then
        echo "reproducible.sh: $what: the second build made no $second" >&2
        return 1
    fi
    if difference="$(cmp "$first" "$second" 2>&1)"; then
        echo "reproducible.sh: $what is the same, byte for byte"
        return 0
    fi
    if [[ "$difference" =~ byte\ ([0-9]+) ]]; then
        offset=$((BASH_REMATCH[1] - 1))
        where="$(sections "$first" | awk -v at="$offset" \
            '$2 <= at && at < $2 + $3 {printf " (section %s, +0x%x)", $1, at - $2; exit}')"
        printf 'reproducible.sh: %s differs: first at offset %d (0x%x)%s; %d bytes differ\n' "$what" "$offset" \
            "$offset" "$where" "$(cmp -l "$first" "$second" 2>/dev/null | wc -l)" >&2
    else
        echo "reproducible.sh: $what differs: $difference" >&2
    fi
    return 1
}

make_packages() {
    cpack --config "$1/src/CPackConfig.cmake" -B "$2" >"$work/cpack.log" 2>&1 || {
        cat "$work/cpack.log" >&2
        exit 1
    }
}

status=0
for preset in "$@"; do
    first="$root/build/$preset"
    second="$work/build-again-$preset"
    echo "reproducible.sh: $preset: building again in $second"
    cmake --build "$first" --target radiogroup_shipped
    make_packages "$first" "$work/packages-first-$preset"
    (
        umask 077
        (cd "$copy" && cmake --preset "$preset" -B "$second" >"$work/configure-$preset.log") || {
            cat "$work/configure-$preset.log" >&2
            exit 1
        }
        cmake --build "$second" --target radiogroup_shipped
        make_packages "$second" "$work/packages-second-$preset"
    )
    [[ $preset == win64 ]] && executable=src/radiogroup.exe || executable=src/radiogroup
    same_bytes "$first/$executable" "$second/$executable" "$preset: $executable" || status=1
    packages=("$work/packages-first-$preset"/*.*)
    [[ -f "${packages[0]}" ]] || { echo "reproducible.sh: $preset: cpack made no package" >&2; exit 1; }
    for package in "${packages[@]}"; do
        name="${package##*/}"
        same_bytes "$package" "$work/packages-second-$preset/$name" "$preset: $name" || status=1
    done
done

if [[ $status != 0 ]]; then
    keep=1
    echo "reproducible.sh: not reproducible; the second builds are kept in $work" >&2
fi
exit "$status"
