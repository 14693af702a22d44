#!/usr/bin/env bash
# Builds Sprout and opens the game in a window. Extra arguments go to the game
# (for example --device large-tablet). Without a display, run it under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
exec build/app/sprout "$@"
