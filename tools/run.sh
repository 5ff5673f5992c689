#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine (on Windows, run
# build/win64/src/radiogroup.exe as it is).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset win64
cmake --build --preset win64 --target radiogroup
export WINEDEBUG=${WINEDEBUG:--all}
exec wine build/win64/src/radiogroup.exe
