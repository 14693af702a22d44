#!/usr/bin/env bash
# The server on each store, in one run on the same disk with the runs interleaved: SQLite, one
# server on PostgreSQL, three servers on the same PostgreSQL (three wrk at once, a third of the
# connections each, their rates added), and pgbench's simple-update script against that
# PostgreSQL as the reference for committed writes. Reads (2000), purchases (3000) and the game
# mix at 1, 16, 64 and 256 connections. Not a test: it prints each run, then the minimum and
# median of the repeats and the ratios the store is held to.
#
#   bench/server_stores.sh [BUILD_DIR]      (default: build; needs wrk, python3, postgresql)
#   DURATION=3s REPEAT=3 CONNECTIONS="1 16 64 256" ROLES=256 BASELINE=/path/to/older/build ...
#
# PG_WRITERS=N: the PostgreSQL servers' --database-writers (the server's default, 64 at the
# most, each). The private cluster allows 1000 connections: three servers at their most and
# pgbench's 256 clients fit.
# BASELINE: a build of the server as it was, run on SQLite beside this one for purchases. The
# PostgreSQL cluster is private to the run (scripts/with-postgres.sh), on the same disk as the
# SQLite file (the temporary folder).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${SPROUT_TEST_POSTGRES:-}" ]; then exec scripts/with-postgres.sh "$0" "$@"; fi
build="${1:-build}"
duration="${DURATION:-3s}"
repeat="${REPEAT:-3}"
connection_counts="${CONNECTIONS:-1 16 64 256}"
roles="${ROLES:-256}"
modes="${MODES:-read buy game}"
bin="$build/server/sprout-server"
[ -x "$bin" ] || { echo "no $bin: build it first"; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing (apt-get install wrk)"; exit 1; }
pgbin="$SPROUT_PG_BINDIR"
url="$SPROUT_TEST_POSTGRES"
psql() { "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 "$@"; }

work="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
    # Each PostgreSQL server says at its stop how many writes it ran again after a
    # serialisation failure or a deadlock, and logs each write that gave up.
    for i in 1 2 3; do
        [ -f "$work/pg$i.log" ] || continue
        echo "pg$i: $(grep -c "gave up" "$work/pg$i.log" || true) writes gave up;" \
            "$(grep -h "redone" "$work/pg$i.log" | sed 's/^sprout-server: //' || true)"
    done
    rm -rf "$work"
}
trap cleanup EXIT

start() {  # NAME BIN [options...] -> "LOGIN GAME" in $work/NAME.ports
    local name="$1" server="$2"
    shift 2
    "$server" --login-port 0 --game-port 0 --data "$work/$name" --resources "$build/Resources" \
        --platform-secret "$work/secret" --rate 0 "$@" >"$work/$name.out" 2>"$work/$name.log" &
    pids+=($!)
    for _ in $(seq 100); do
        grep -q listening "$work/$name.out" 2>/dev/null && break
        sleep 0.1
    done
    sed -n 's/.*login [^:]*:\([0-9]*\) game [^:]*:\([0-9]*\).*/\1 \2/p' "$work/$name.out" \
        >"$work/$name.ports"
    [ -s "$work/$name.ports" ] || { echo "$name did not start:"; cat "$work/$name.log"; exit 1; }
}
ports() { cat "$work/$1.ports"; }

# Roles signed in through a server; the same lines serve every server on that store.
make_roles() {  # NAME FILE
    read -r login game < <(ports "$1")
    python3 - "$work" "$login" "$game" "$roles" "$2" <<'PY'
import hashlib, hmac, json, sys, time, urllib.request
work, login, game, count, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
secret = open(work + "/secret").read().strip().encode()
def token(account):
    msg = "v1.%s.%d" % (account, int(time.time()) + 3600)
    return msg + "." + hmac.new(secret, msg.encode(), hashlib.sha256).hexdigest()
def post(port, members):
    members.setdefault("tt", str(int(time.time())))
    body = (json.dumps([members], separators=(",", ":"), sort_keys=True) + "\n").encode()
    with urllib.request.urlopen(urllib.request.Request("http://127.0.0.1:%d/" % port, body)) as r:
        return json.load(r)
with open(out, "w") as roles:
    for i in range(count):
        account = "bench-%d" % i
        key = post(login, {"id": "1004", "p1": token(account)})["p5"]
        number = post(game, {"id": "2000", "key": key, "p1": account, "p2": "1.2"})["p2"]
        post(game, {"id": "2001", "key": key, "p1": number, "p2": "测%d" % i, "p3": "1"})
        roles.write("%s %s %s\n" % (number, key, account))
PY
}
plenty="UPDATE roles SET fruit = 1000000000, kaixinzhi = 1000000, kaixinzhi_max = 1000000, \
level = 10, check_point_id = 1050"

head -c 32 /dev/urandom | base64 >"$work/secret"
start sqlite "$bin"
make_roles sqlite "$work/sqlite.roles"
python3 -c "import sqlite3,sys; d=sqlite3.connect(sys.argv[1]); d.execute(sys.argv[2]); d.commit()" \
    "$work/sqlite/sprout.db" "$plenty"
if [ -n "${BASELINE:-}" ]; then
    start before "$BASELINE/server/sprout-server"
    make_roles before "$work/before.roles"
    python3 -c "import sqlite3,sys; d=sqlite3.connect(sys.argv[1]); d.execute(sys.argv[2]); d.commit()" \
        "$work/before/sprout.db" "$plenty"
fi
for i in 1 2 3; do start "pg$i" "$bin" --database "$url" ${PG_WRITERS:+--database-writers "$PG_WRITERS"}; done
make_roles pg1 "$work/pg.roles"
psql "$url" -c "$plenty"
psql "$url" -c "CREATE DATABASE pgbench"
pgbench_url="${url/\/sprout_test?//pgbench?}"
"$pgbin/pgbench" -i -q -s 16 "$pgbench_url" >/dev/null 2>&1

wrk_run() {  # PORT MODE FILE CONNECTIONS -> the RESULT line
    local threads=$(( $4 < 4 ? $4 : 4 ))
    wrk -t"$threads" -c"$4" -d"$duration" --latency -s bench/server_wrk.lua \
        "http://127.0.0.1:$1/" -- "$2" "$3" "$threads" | grep '^RESULT' || echo "RESULT rps=0"
}
field() { sed -n "s/.*$2=\([0-9.]*\).*/\1/p" <<<"$1"; }
game_port() { ports "$1" | cut -d' ' -f2; }

# One line per run: STORE MODE CONNS RPS P50 P99, in $work/results.
record() { echo "$1 $2 $3 $4 $5 $6" >>"$work/results"; printf '%-14s %-5s %5s %10s %8s %8s\n' "$@"; }
one() {  # STORE MODE CONNS
    local store="$1" mode="$2" conns="$3" r
    case "$store" in
        sqlite | before | pg1)
            local name="$store" file="$work/$store.roles"
            [ "$store" = pg1 ] && file="$work/pg.roles"
            r="$(wrk_run "$(game_port "$name")" "$mode" "$file" "$conns")"
            record "$store" "$mode" "$conns" "$(field "$r" rps)" "$(field "$r" p50_ms)" \
                "$(field "$r" p99_ms)"
            ;;
        pg3)
            # A third of the connections on each server at once; below three, on the first
            # servers only, one connection each.
            local each=$(( conns / 3 > 0 ? conns / 3 : 1 )) used=$(( conns < 3 ? conns : 3 ))
            local i waiting=()
            for i in $(seq "$used"); do
                wrk_run "$(game_port "pg$i")" "$mode" "$work/pg.roles" "$each" >"$work/pg3.$i" &
                waiting+=($!)
            done
            wait "${waiting[@]}"
            local rps=0 p50=0 p99=0
            for i in $(seq "$used"); do
                r="$(cat "$work/pg3.$i")"
                rps="$(python3 -c "print(round($rps + float('$(field "$r" rps)' or 0), 1))")"
                p50="$(python3 -c "print(max($p50, float('$(field "$r" p50_ms)' or 0)))")"
                p99="$(python3 -c "print(max($p99, float('$(field "$r" p99_ms)' or 0)))")"
            done
            record pg3 "$mode" "$conns" "$rps" "$p50" "$p99"
            ;;
        pgbench)
            local secs="${duration%s}" out
            out="$("$pgbin/pgbench" -n -b simple-update -M prepared -c "$conns" \
                -j "$(( conns < 4 ? conns : 4 ))" -T "$secs" "$pgbench_url" 2>/dev/null)"
            local tps latency
            tps="$(sed -n 's/^tps = \([0-9.]*\).*/\1/p' <<<"$out")"
            latency="$(sed -n 's/^latency average = \([0-9.]*\) ms/\1/p' <<<"$out")"
            record pgbench buy "$conns" "$(printf '%.0f' "${tps:-0}")" "${latency:-0}" "-"
            ;;
    esac
}

printf '%-14s %-5s %5s %10s %8s %8s\n' store mode conns "req/s" "p50 ms" "p99 ms"
stores="sqlite pg1 pg3"
[ -n "${BASELINE:-}" ] && stores="before $stores"
for conns in $connection_counts; do
    for _ in $(seq "$repeat"); do
        for mode in $modes; do
            for store in $stores; do
                [ "$store" = before ] && [ "$mode" != buy ] && continue
                one "$store" "$mode" "$conns"
            done
            [ "$mode" = buy ] && one pgbench buy "$conns"
        done
    done
done

python3 - "$work/results" <<'PY'
import collections, statistics, sys
runs = collections.defaultdict(list)
for line in open(sys.argv[1]):
    store, mode, conns, rps = line.split()[:4]
    runs[(store, mode, int(conns))].append(float(rps))
def stat(key):
    v = runs.get(key)
    return (min(v), statistics.median(v)) if v else (0.0, 0.0)
print("\nrequests/s, min / median of the repeats")
stores = sorted({k[0] for k in runs}, key=["before", "sqlite", "pg1", "pg3", "pgbench"].index)
conns_all = sorted({k[2] for k in runs})
for mode in ["read", "buy", "game"]:
    for store in stores:
        cells = ["%8.0f /%8.0f" % stat((store, mode, c)) for c in conns_all if (store, mode, c) in runs]
        if cells: print("%-5s %-8s %s" % (mode, store, "  ".join(cells)))
print("connections: " + " ".join(str(c) for c in conns_all))
def ratio(a, b, c):
    x, y = stat(a + (c,)), stat(b + (c,))
    return "%.2f / %.2f" % (x[0] / y[0] if y[0] else 0, x[1] / y[1] if y[1] else 0)
print("\nratios (min / median)")
for c in conns_all:
    print("%4d conns: pg1 buy / pgbench %s   pg3 read / pg1 read %s   sqlite buy / before %s"
          % (c, ratio(("pg1", "buy"), ("pgbench", "buy"), c),
             ratio(("pg3", "read"), ("pg1", "read"), c), ratio(("sqlite", "buy"), ("before", "buy"), c)))
PY
