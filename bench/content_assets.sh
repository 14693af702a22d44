#!/usr/bin/env bash
# Times the character pictures and voices: a cold generation of the 500 pictures and 500
# voices alone on two cores, then a run of the whole resource tree with nothing changed. Not a
# test: it prints the seconds and their ratio to the goals (cold well inside the CI's 90
# minutes, nothing changed under 2 s).
#
#   bench/content_assets.sh [CORES]        (default: 0,1; needs the build's Debian packages)
set -euo pipefail
cd "$(dirname "$0")/.."
cores="${1:-0,1}"
py=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cp -r tools/assets "$work/sources"
find "$work/sources/recipes" -name '*.py' ! -name zi.py ! -name sounds.py -delete
mkdir "$work/empty"
seconds() { "$py" -c 'import sys, time; print(f"{time.time():.3f}")'; }

start=$(seconds)
taskset -c "$cores" "$py" tools/gen_assets.py --sources "$work/sources" --resources "$work/empty" \
    --out "$work/out" --cache "$work/cache" >/dev/null
cold=$("$py" -c "print(round($(seconds) - $start, 2))")

"$py" tools/gen_assets.py --sources tools/assets --resources Resources --out "$work/tree" \
    --cache "$work/tree-cache" >/dev/null
start=$(seconds)
"$py" tools/gen_assets.py --sources tools/assets --resources Resources --out "$work/tree" \
    --cache "$work/tree-cache" >/dev/null
warm=$("$py" -c "print(round($(seconds) - $start, 2))")

count=$(find "$work/out/GameResHD/zi" "$work/out/GameResHD/shizi" -type f | wc -l)
"$py" - "$cold" "$warm" "$count" "$cores" <<'PY'
import sys
cold, warm, count, cores = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
print(f"cold, {count} files on cores {cores}: {cold:.1f} s ({1000 * cold / count:.0f} ms a file), "
      f"{cold / 5400:.4f} of the CI's 5400 s")
print(f"whole tree, nothing changed: {warm:.2f} s, {warm / 2:.2f} of the 2 s goal")
PY
