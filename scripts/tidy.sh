#!/usr/bin/env bash
# Runs clang-tidy with the committed .clang-tidy over the sources of the game, the engine, the
# server and the protocol (every file of BUILD_DIR's compile_commands.json under them); any
# finding fails. Usage: scripts/tidy.sh [BUILD_DIR, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
root="$(pwd)"
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: no $build/compile_commands.json (configure the build first)"
    exit 1
fi
run-clang-tidy -p "$build" -quiet -j "${TIDY_JOBS:-$(nproc)}" \
    "^$root/(engine|Classes|app|protocol|server)/" > "$build/tidy.log" 2>&1 || {
    grep -E "(warning|error):" "$build/tidy.log" | sort -u | head -n 60
    echo "tidy: findings (full output in $build/tidy.log)"
    exit 1
}
echo "tidy: clean"
