#!/usr/bin/env bash
# Memory along the start-up path, on the reference server: the notice, the sign-in, role
# creation and the hub. For each step prints the pictures alive (count, decoded MiB), the
# resident set and the peak so far, and the largest picture alive.
# Usage: bench/memory_path.sh [BUILD_DIR, default build]
set -euo pipefail
build="$(realpath "${1:-build}")"
work="$(mktemp -d)"
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
head -c 32 /dev/urandom | base64 >"$work/secret"
"$build/server/sprout-server" --host 127.0.0.1 --login-port 0 --game-port 0 --data "$work/data" \
    --resources "$build/Resources" --platform-secret "$work/secret" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do grep -q listening "$work/server.log" && break; sleep 0.1; done
login="$(sed -nE 's/^listening login ([^ ]+) .*/\1/p' "$work/server.log")"
printf '%s\n' "advance 2.5" "memory" "advance 0.6" "memory" "tap go" "advance 1.1" "wait-net 10" \
    "advance 1.1" "wait-net 10" "advance 1" "memory" "tap nv" "tap nickname" \
    "text nickname 小明" "tap create" "wait-net 10" "advance 3" "memory" |
    "$build/app/sprout" --headless --script - --resources "$build/Resources" \
        --writable "$work/game" --login-server "$login" --platform-secret "$work/secret" \
        2>/dev/null |
    python3 -c '
import json, sys
steps = iter(["health notice", "sign-in", "role creation", "hub"])
print("%-15s %8s %7s %9s %9s  %s" % ("step", "pictures", "MiB", "rest MiB", "peak MiB", "largest"))
for line in sys.stdin:
    v = json.loads(line)
    if v.get("cmd") != "memory":
        continue
    largest = v["live"][0]["path"].rsplit("/", 1)[-1] if v["live"] else "-"
    print("%-15s %8d %7.1f %9.1f %9.1f  %s" % (next(steps), v["textures"],
          v["textureBytes"] / 2**20, v["residentKiB"] / 1024, v["peakKiB"] / 1024, largest))
'
