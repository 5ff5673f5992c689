#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it, or a
# program's description (src/, examples/) from what formc format makes of
# it. That needs a built formc (FORMC, or the linux preset's); without one
# the descriptions are left to the test streaming_descriptions_formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
formc=${FORMC:-build/linux/tools/formc/formc}
if [ -x "$formc" ]; then
  git ls-files 'src/*.form' 'examples/*.form' | xargs "$formc" format --check
else
  echo "check-format.sh: descriptions not checked: no $formc yet (ctest checks them)"
fi
