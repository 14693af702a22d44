#!/usr/bin/env bash
# Rewrites the reference screenshots under tests/fixtures/screenshots from the current build,
# after an intended change of the pictures or of the drawing. Look at every picture it wrote
# before committing them. Usage: scripts/update-screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target test_e2e
SPROUT_UPDATE_REFERENCES=1 "$build/tests/test_e2e" \
  --gtest_filter='ReferenceScreenshot*:TransitionScreenshot*'
