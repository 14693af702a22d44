#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) in a
# build folder of their own and runs each for a bounded time, starting from the seed corpus in
# tests/fuzz/corpus/<target>/. Every target runs even when an earlier one fails; a crash, a
# sanitizer report or a leak fails the run and names the input that reproduces it.
# Usage: scripts/fuzz.sh [SECONDS per target, default 30] [BUILD_DIR, default build-fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build="${2:-build-fuzz}"
targets=(fuzz_replies fuzz_savefiles fuzz_layout fuzz_envelope)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DSPROUT_FUZZ=ON -DSPROUT_WERROR=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPROUT_BUILD_TESTS=OFF -DSPROUT_BUILD_BENCH=OFF
cmake --build "$build" --target "${targets[@]}"

failed=()
for target in "${targets[@]}"; do
    # New inputs go to a working corpus in the build folder; the committed seeds stay as they are.
    work="$build/corpus/$target"
    artifacts="$build/artifacts/$target/"
    mkdir -p "$work" "$artifacts"
    echo "== $target for ${seconds}s"
    log="$build/$target.log"
    # The run's own progress lines go to a log; a failure shows its end.
    if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=tests/lsan.supp \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$artifacts" -print_final_stats=1 "$work" "tests/fuzz/corpus/$target" \
        >"$log" 2>&1; then
        tail -n 60 "$log"
        for input in "$artifacts"*; do
            [ -e "$input" ] && echo "== $target reproducer: $input (run: $build/tests/fuzz/$target $input)"
        done
        echo "== $target FAILED"
        failed+=("$target")
        continue
    fi
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" || true
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "fuzz: failed: ${failed[*]}"
    exit 1
fi
echo "fuzz: ${#targets[@]} targets clean"
