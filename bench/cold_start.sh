#!/usr/bin/env bash
# Cold start of the game against a plain SDL program drawing the same logo, headless and in a
# window on a virtual X display large enough for the game's window at its frame size.
# Usage: bench/cold_start.sh [BUILD_DIR, default build] [launches, default 41]
set -euo pipefail
build="$(realpath "${1:-build}")"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/bench_cold_start" "${2:-41}"
