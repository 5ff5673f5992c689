#!/usr/bin/env bash
# Compares bench/form_bench on the library of this tree and on that of a
# baseline commit, in the same run: this tree's benchmark source is built,
# optimized, against both, the two are run alternately, and the medians of
# each benchmark and their ratio baseline/ours are printed.
#
#   bench/compare-form-bench.sh [--rounds N] [--baseline COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=7
baseline=f2b310f
while [[ $# -gt 0 ]]; do
    case $1 in
        --rounds) rounds=$2; shift 2 ;;
        --baseline) baseline=$2; shift 2 ;;
        *) echo "usage: $0 [--rounds N] [--baseline COMMIT]" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d)
cleanup() {
    git worktree remove --force "$work/baseline" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

build() {  # build SOURCE_DIR BUILD_DIR
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCL_BUILD_BENCHMARKS=ON -DCL_BUILD_TESTS=OFF \
        >/dev/null
    cmake --build "$2" --target form_bench >/dev/null
}

git worktree add --detach "$work/baseline" "$baseline" >/dev/null 2>&1
# The same benchmark code on both, so that only the library differs.
cp bench/form_bench.cpp "$work/baseline/bench/form_bench.cpp"
echo "building the baseline ($baseline) and this tree ($(git rev-parse --short HEAD)), optimized..."
build "$work/baseline" "$work/baseline-build"
build . build/bench-release

# One run of each, alternating; each run prints "name,nanoseconds" lines.
run() {
    "$1/bench/form_bench" --benchmark_format=csv --benchmark_min_time=0.3 2>/dev/null |
        awk -F, 'NR > 1 && $1 !~ /^name/ { gsub(/"/, "", $1); print $1 "," $3 }'
}
for ((i = 1; i <= rounds; ++i)); do
    run "$work/baseline-build" | sed "s/^/baseline,$i,/" >>"$work/results"
    run build/bench-release | sed "s/^/ours,$i,/" >>"$work/results"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.0f-%.0f", lo, hi }'; }
# The ratio baseline/ours of each round, the two runs of a round being
# side by side in time: steadier than the ratio of the medians when the
# machine's load drifts. `paired NAME BASELINE_NAME`.
paired() {
    awk -F, -v name="$1" -v base="$2" '
        $1 == "baseline" && $3 == base { b[$2] = $4 }
        $1 == "ours" && $3 == name { o[$2] = $4 }
        END { for (r in o) if (r in b) print b[r] / o[r] }' "$work/results" | median
}

echo
echo "$rounds alternating rounds; median (min-max) of the real time per iteration, in ns;"
echo "baseline/ours of the medians, and the median of the rounds' own ratios"
printf '%-20s %22s %22s %14s %8s\n' benchmark baseline ours baseline/ours paired
for name in $(awk -F, '$1 == "ours" { print $3 }' "$work/results" | awk '!seen[$0]++'); do
    pick() { awk -F, -v who="$1" -v name="$2" '$1 == who && $3 == name { print $4 }' "$work/results"; }
    # Start-up decodes without building a tree now: it is set against the
    # baseline's decoding, which built one.
    against=$name
    [[ $name == DecodeStreamValues ]] && against=DecodeStream
    base=$(pick baseline "$against" | median)
    ours=$(pick ours "$name" | median)
    if [[ -z $base ]]; then  # a benchmark the baseline does not have
        printf '%-20s %22s %22s\n' "$name" - "$(printf '%.0f' "$ours") ($(pick ours "$name" | spread))"
        continue
    fi
    printf '%-20s %22s %22s %13.2fx %7.2fx\n' "$name" \
        "$(printf '%.0f' "$base") ($(pick baseline "$against" | spread))" \
        "$(printf '%.0f' "$ours") ($(pick ours "$name" | spread))" \
        "$(awk -v b="$base" -v o="$ours" 'BEGIN { print b / o }')" "$(paired "$name" "$against")"
done
if grep -q ',DecodeStreamValues,' "$work/results"; then
    echo "(DecodeStreamValues is set against the baseline's DecodeStream: decoding as start-up does it, then and now)"
fi
