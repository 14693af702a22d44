#!/usr/bin/env bash
# Memory along the whole path through the game on the reference server: start-up, then every
# mode from the hub and back (see bench/memory_path.py). For each step prints the pictures alive
# (count, decoded MiB), the resident set and the peak so far, where the resident pages lie (heap,
# what malloc has in use and holds free, anonymous maps, the OpenGL driver, code, files) and the
# largest picture alive.
# Usage: bench/memory_path.sh [BUILD_DIR, default build]
#        ROUNDS=20 (walks, the hub measured after each)   WINDOW=1 (the window, under $DISPLAY)
exec python3 "$(dirname "$0")/memory_path.py" "$@"
