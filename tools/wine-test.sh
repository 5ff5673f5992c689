#!/usr/bin/env bash
# Runs one test executable of the Windows build under Wine, as ctest's
# emulator. A test program always prints something, if only its first
# line; one that ends in failure having printed nothing never reached its
# main: Wine, not the test, failed to start it, as it rarely does on a
# loaded machine. That start is tried once more, and said.
#
# Usage: tools/wine-test.sh EXECUTABLE [ARGS...]
set -uo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {
    wine "$@" >"$work/out" 2>"$work/err"
    status=$?
    cat "$work/out"
    cat "$work/err" >&2
}

run "$@"
if [[ $status -ne 0 && ! -s "$work/out" && ! -s "$work/err" ]]; then
    echo "wine-test: $1 ended with status $status before printing anything; starting it once more" >&2
    run "$@"
fi
exit "$status"
