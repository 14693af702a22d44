#!/usr/bin/env bash
# The parent corner's data request (GET /parent/api/data) on a child with a year of plays,
# against the same request on a child with none, in one run: the server on SQLite with the
# rows written straight into its store. Prints the median of RUNS requests each and the ratio.
# Usage: bench/parent_data.sh [BUILD_DIR]; needs sqlite3 and curl.
set -euo pipefail
build="${1:-build}"
server="$build/server/sprout-server"
runs="${RUNS:-30}"
dir=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$dir"' EXIT

start() {
    "$server" --host 127.0.0.1 --login-port 0 --game-port 0 --data "$dir/data" \
        --resources "$build/Resources" --platform-secret "$dir/secret" >"$dir/out" 2>"$dir/log" &
    pid=$!
    for _ in $(seq 100); do grep -q listening "$dir/out" 2>/dev/null && break; sleep 0.1; done
    login=$(sed -E 's/listening login ([0-9.:]+) .*/\1/' "$dir/out")
}
start
kill "$pid"; wait "$pid" || true

now=$(date +%s)
db="$dir/data/sprout.db"
{
    echo "BEGIN;"
    for a in 1 2; do
        echo "INSERT INTO accounts VALUES ($a, 'desktop-bench$a', $now);"
        echo "INSERT INTO roles VALUES ($a, $a, '乐乐', 0, 10, 8, 200, 10, $now, 12, 5, 6, 7, 8, 9, 10, 300, 120, 1040, 'pt1002', $now);"
        key="$a.AAAAAAAAAAAAAAAAAAAAA$a"
        hash=$(printf '%s' "$key" | sha256sum | cut -c1-64)
        echo "INSERT INTO parent_sessions VALUES ($a, '$hash', 'csrf', $a, $now, $((now + 86400)));"
    done
    echo "COMMIT;"
} | sqlite3 "$db"
# A year for child 1: twenty plays a day, a third of them drills with a score, a purchase a day,
# 300 characters and their memory.
sqlite3 "$db" <<SQL
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 7299)
INSERT INTO plays (role_id, kind, game, state, started_at, settled_at, won, seconds, stars, score)
SELECT 1, CASE WHEN i % 3 = 0 THEN 2 ELSE 1 END, CASE WHEN i % 3 = 0 THEN 1001 + i % 3 ELSE 1001 END,
       1, $now - 365 * 86400 + i * 4320, $now - 365 * 86400 + i * 4320 + 300, 1, 300, 2,
       CASE WHEN i % 3 = 0 THEN i % 90 END FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 364)
INSERT INTO purchases (role_id, item, detail, price, fruit_after, client_tt, created_at)
SELECT 1, '3001', 0, 10, 100, '0', $now - i * 86400 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
INSERT INTO role_characters SELECT 1, i, 1 + i % 2 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
INSERT INTO character_memory SELECT 1, i, 2.0 + i % 20, 5.0, $now - 86400 * (i % 30),
       $now + 86400 * (i % 10 - 3), 3, i % 3, 0 FROM n;
COMMIT;
SQL
start

median() {
    local cookie="$1"
    for _ in $(seq "$runs"); do
        curl -s -o /dev/null -w '%{time_total}\n' -H "Cookie: sprout_parent=$cookie" \
            "http://$login/parent/api/data"
    done | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] * 1000 }'
}
status=$(curl -s -o /dev/null -w '%{http_code}' -H "Cookie: sprout_parent=1.AAAAAAAAAAAAAAAAAAAAA1" \
    "http://$login/parent/api/data")
[ "$status" = 200 ] || { echo "the data request answered $status"; exit 1; }
year=$(median 1.AAAAAAAAAAAAAAAAAAAAA1)
empty=$(median 2.AAAAAAAAAAAAAAAAAAAAA2)
bytes=$(curl -s -H "Cookie: sprout_parent=1.AAAAAAAAAAAAAAAAAAAAA1" "http://$login/parent/api/data" | wc -c)
echo "data request, a year of plays (7300 plays, 365 purchases): median ${year} ms, ${bytes} bytes"
echo "data request, no plays: median ${empty} ms"
awk -v y="$year" -v e="$empty" 'BEGIN { printf "ratio year / none: %.2f\n", y / e }'
