#!/usr/bin/env bash
# Drives sprout-server with wrk on loopback beside nginx answering a fixed small JSON on the
# same machine, in one run: reads (game sign-in, 2000), committed writes (sign-in 1004 and a
# purchase 3000) and the game mix, at 1, 16, 64 and 256 connections. Not a test: it prints
# requests per second, p50 and p99, and each run's ratio to an nginx run made right beside it
# (order alternating, REPEATS pairs, default 3), with the disk's sync time before and after.
#
#   bench/server_wrk.sh [BUILD_DIR]        (default: build; needs wrk, nginx and python3)
#   DURATION=5s CONNECTIONS="1 16 64 256" ROLES=256 SERVER_THREADS=... REPEATS=3 bench/server_wrk.sh
#   MODES="buy login" bench/server_wrk.sh     (only these runs beside nginx: read login buy game
#                                              jigsaw jigsaw10)
#
# The game mix cycles every role through game sign-in (2000), checkpoint start (2100),
# settlement (2101, a quit) and a purchase (3000). Ports: the server picks free ones itself,
# The two jigsaw runs are a world settlement (2120 then 2121) as it was before spaced review and
# the same with ten reviews recorded; the line after them gives the second's cost against the
# first. nginx gets one from a free-port probe. Both get the same number of event threads (nginx
# worker processes), one per core unless SERVER_THREADS says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
duration="${DURATION:-5s}"
connection_counts="${CONNECTIONS:-1 16 64 256}"
roles="${ROLES:-256}"
server_threads="${SERVER_THREADS:-$(nproc)}"
modes="${MODES:-read login buy game jigsaw jigsaw10}"
bin="$build/server/sprout-server"
[ -x "$bin" ] || { echo "no $bin: build it first (ninja -C $build sprout-server resources)"; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing (apt-get install wrk)"; exit 1; }
nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"
[ -x "$nginx_bin" ] || { echo "nginx is missing (apt-get install nginx-light)"; exit 1; }

work="$(mktemp -d)"
server_pid=""
nginx_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
    [ -n "${KEEP_LOG:-}" ] && cp "$work/server.log" "$KEEP_LOG"
    rm -rf "$work"
}
trap cleanup EXIT

"$bin" --login-port 0 --game-port 0 --data "$work/data" --resources "$build/Resources" \
    --platform-secret "$work/secret" --rate 0 --threads "$server_threads" \
    >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do
    grep -q listening "$work/server.out" 2>/dev/null && break
    sleep 0.1
done
read -r login_port game_port < <(sed -n 's/.*login [^:]*:\([0-9]*\) game [^:]*:\([0-9]*\).*/\1 \2/p' "$work/server.out")
[ -n "${game_port:-}" ] || { echo "the server did not start:"; cat "$work/server.log"; exit 1; }

# Roles with room to play for the whole run, and signed texts for the sign-in runs.
python3 - "$work" "$login_port" "$game_port" "$roles" <<'PY'
import hashlib, hmac, json, sqlite3, sys, time, urllib.request
work, login, game, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
secret = open(work + "/secret").read().strip().encode()
def token(account):
    msg = "v1.%s.%d" % (account, int(time.time()) + 3600)
    return msg + "." + hmac.new(secret, msg.encode(), hashlib.sha256).hexdigest()
def post(port, members):
    members.setdefault("tt", str(int(time.time())))
    body = (json.dumps([members], separators=(",", ":"), sort_keys=True) + "\n").encode()
    with urllib.request.urlopen(urllib.request.Request("http://127.0.0.1:%d/" % port, body)) as r:
        return json.load(r)
with open(work + "/roles.txt", "w") as roles, open(work + "/tokens.txt", "w") as tokens:
    for i in range(count):
        account = "bench-%d" % i
        key = post(login, {"id": "1004", "p1": token(account)})["p5"]
        number = post(game, {"id": "2000", "key": key, "p1": account, "p2": "1.2"})["p2"]
        post(game, {"id": "2001", "key": key, "p1": number, "p2": "测%d" % i, "p3": "1"})
        roles.write("%s %s %s\n" % (number, key, account))
        tokens.write(token(account) + "\n")
db = sqlite3.connect(work + "/data/sprout.db")
db.execute("UPDATE roles SET fruit = 1000000000, kaixinzhi = 1000000, kaixinzhi_max = 1000000, "
           "level = 10, check_point_id = 1050")
db.commit()
PY

nginx_port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes $server_threads;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    server {
        listen 127.0.0.1:$nginx_port;
        keepalive_requests 1000000;
        location / {
            default_type application/json;
            return 200 '{"id":"3000","p1":"1","p4":"5"}';
        }
    }
}
CONF
"$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" &
nginx_pid=$!
for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && break
    sleep 0.1
done

run() {  # PORT MODE FILE CONNECTIONS -> the RESULT line
    local threads=$(( $4 < 4 ? $4 : 4 ))
    wrk -t"$threads" -c"$4" -d"$duration" --latency -s bench/server_wrk.lua \
        "http://127.0.0.1:$1/" -- "$2" "$3" "$threads" | grep '^RESULT' || echo "RESULT rps=0"
}
field() { sed -n "s/.*$2=\([0-9.]*\).*/\1/p" <<<"$1"; }

# The disk's sync time now, in ms: 4 KiB written beside the database and fsynced. On a shared
# disk it swings by orders of magnitude, and with it every committed write.
sync_ms() {
    python3 -c "
import os, sys, time
path = sys.argv[1] + '/.sync-probe'
t0 = time.perf_counter()
with open(path, 'wb') as f:
    f.write(os.urandom(4096)); f.flush(); os.fsync(f.fileno())
print('%.2f' % ((time.perf_counter() - t0) * 1000))
os.remove(path)" "$work/data"
}

# Every mode runs right beside its own nginx run, the two in alternating order, REPEATS times;
# each pair's ratio is printed with the disk's sync time before and after it, then the min and
# median of the pairs' ratios.
repeats="${REPEATS:-3}"
printf '%-30s %5s %3s %9s %9s %8s %8s %7s %s\n' "run ($duration each)" conns rep "req/s" \
    "nginx" "p50 ms" "p99 ms" "ratio" "sync ms before/after, answers"
for conns in $connection_counts; do
    for run_line in "reads: game sign-in 2000|$game_port|read|$work/roles.txt" \
                "writes: sign-in 1004|$login_port|login|$work/tokens.txt" \
                "writes: purchase 3000|$game_port|buy|$work/roles.txt" \
                "game mix|$game_port|game|$work/roles.txt" \
                "world settlement 2120+2121|$game_port|jigsaw|$work/roles.txt" \
                "  the same, 10 reviews|$game_port|jigsaw10|$work/roles.txt"; do
        IFS='|' read -r name port mode file <<<"$run_line"
        [[ " $modes " == *" $mode "* ]] || continue
        ratios=""
        p50s=""
        for rep in $(seq "$repeats"); do
            before="$(sync_ms)"
            if [ $((rep % 2)) -eq 1 ]; then
                reference="$(run "$nginx_port" fixed "" "$conns")"
                r="$(run "$port" "$mode" "$file" "$conns")"
            else
                r="$(run "$port" "$mode" "$file" "$conns")"
                reference="$(run "$nginx_port" fixed "" "$conns")"
            fi
            after="$(sync_ms)"
            rps="$(field "$r" rps)"
            nginx_rps="$(field "$reference" rps)"
            ratio="$(python3 -c "print('%.3f' % (float('$rps') / float('$nginx_rps') if float('$nginx_rps') else 0))")"
            ratios="$ratios $ratio"
            p50s="$p50s $(field "$r" p50_ms)"
            printf '%-30s %5s %3s %9s %9s %8s %8s %7s %s/%s ok=%s other=%s errors=%s\n' "$name" \
                "$conns" "$rep" "$rps" "$nginx_rps" "$(field "$r" p50_ms)" "$(field "$r" p99_ms)" \
                "$ratio" "$before" "$after" "$(field "$r" ok)" "$(field "$r" other)" \
                "$(field "$r" errors)"
        done
        python3 -c "
import statistics, sys
v = sorted(float(x) for x in sys.argv[1].split())
print('%-30s %5s  ratio to nginx: min %.3f median %.3f over %d pairs' % (sys.argv[2], sys.argv[3], v[0], statistics.median(v), len(v)))" \
            "$ratios" "$name" "$conns"
        [ "$mode" = jigsaw ] && jigsaw_p50s="$p50s" && jigsaw_ratios="$ratios"
        if [ "$mode" = jigsaw10 ] && [ -n "${jigsaw_p50s:-}" ]; then
            python3 -c "
import statistics, sys
m = lambda s: statistics.median(float(x) for x in s.split())
p0, p1, r0, r1 = m(sys.argv[1]), m(sys.argv[2]), m(sys.argv[3]), m(sys.argv[4])
print('  10 reviews cost (medians): p50 x%.3f, req/s x%.3f of the settlement without (goal: within 1.2)'
      % (p1 / p0 if p0 else 0, r0 / r1 if r1 else 0))" "$jigsaw_p50s" "$p50s" "$jigsaw_ratios" "$ratios"
        fi
    done
done
