#!/usr/bin/env bash
# Builds and runs every test: native, under the sanitizers, each fuzz target
# for a short while, and the Windows build under Wine in a private X server
# and Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/check-format.sh
cmake --workflow --preset linux
# What ships natively: the release executable's black-box tests, its install tree and Debian package.
cmake --workflow --preset linux-release
cmake --workflow --preset linux-sanitize
tools/fuzz.sh --seconds 20
cmake --preset win64
cmake --build --preset win64
tools/gui-session.sh ctest --preset win64
# What ships, built again from a copy of the tree elsewhere, must be the same byte for byte.
tools/reproducible.sh linux-release win64
# The start-up benchmark, only to see that it still runs: its figures mean nothing in two runs.
bench/startup.sh --smoke
# The native one likewise, on the release build that ships.
bench/native-startup.sh --smoke --preset linux-release
# The same for the preview's reload benchmark, on the builds above.
bench/preview-reload.sh --smoke
