#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine (on Windows, run
# build/win64/src/radiogroup.exe as it is).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset win64
cmake --build --preset win64 --target radiogroup
export WINEDEBUG=${WINEDEBUG:--all}
# A first start makes the Wine prefix; without these it would stop to offer
# to install Mono and Gecko, which the program does not use.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: built build/win64/src/radiogroup.exe, but there is no display to show it on." >&2
  echo "Start it from a desktop session, or see tools/screenshots.sh for a headless run." >&2
  exit 1
fi
exec wine build/win64/src/radiogroup.exe
