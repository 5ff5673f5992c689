#!/usr/bin/env bash
# Regenerates the generated documents from the native build: docs/classes.md,
# the class reference that `cl-formcheck classes` prints.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f build/linux/CMakeCache.txt ]]; then
  cmake --preset linux >/dev/null
fi
cmake --build --preset linux --target cl-formcheck
cmake -DCHECKER=build/linux/cl-checkers/cl-formcheck -DDOC=docs/classes.md -P tools/classes/class_docs.cmake
echo "docs/classes.md regenerated"
