#!/usr/bin/env bash
# Drives sprout-server with wrk on loopback and sets it beside nginx answering a fixed small
# JSON on the same machine. Not a test: it prints requests per second and p99 latency.
#
#   bench/server_wrk.sh [BUILD_DIR]        (default: build; needs wrk, nginx and python3)
#   DURATION=10s THREADS=4 CONNECTIONS=16 ROLES=64 bench/server_wrk.sh
#
# The game run cycles every role through game sign-in (2000), checkpoint start (2100),
# settlement (2101, a quit) and a purchase (3000); the sign-in run sends 1004 alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
duration="${DURATION:-10s}"
threads="${THREADS:-4}"
conns="${CONNECTIONS:-16}"
roles="${ROLES:-64}"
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
    rm -rf "$work"
}
trap cleanup EXIT

"$bin" --login-port 0 --game-port 0 --data "$work/data" --resources "$build/Resources" \
    --platform-secret "$work/secret" --rate 0 --threads "$conns" \
    >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do
    grep -q listening "$work/server.out" 2>/dev/null && break
    sleep 0.1
done
read -r login_port game_port < <(sed -n 's/.*login [^:]*:\([0-9]*\) game [^:]*:\([0-9]*\).*/\1 \2/p' "$work/server.out")
[ -n "${game_port:-}" ] || { echo "the server did not start:"; cat "$work/server.log"; exit 1; }

# Roles with room to play for the whole run, and signed texts for the sign-in run.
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
db.execute("UPDATE roles SET fruit = 1000000000, kaixinzhi = 1000000000, kaixinzhi_max = 1000000000")
db.commit()
PY

run() {  # PORT MODE FILE -> the RESULT line
    wrk -t"$threads" -c"$conns" -d"$duration" --latency -s bench/server_wrk.lua \
        "http://127.0.0.1:$1/" -- "$2" "$3" "$threads" | grep '^RESULT'
}
game_result="$(run "$game_port" game "$work/roles.txt")"
login_result="$(run "$login_port" login "$work/tokens.txt")"

nginx_port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    server {
        listen 127.0.0.1:$nginx_port;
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
nginx_result="$(run "$nginx_port" fixed "")"

field() { sed -n "s/.*$2=\([0-9.]*\).*/\1/p" <<<"$1"; }
printf '%-28s %12s %10s %s\n' "run ($threads threads, $conns connections, $duration)" "requests/s" "p99 ms" "answers"
for name in game login nginx; do
    eval "r=\$${name}_result"
    printf '%-28s %12s %10s ok=%s other=%s errors=%s\n' "$name" "$(field "$r" rps)" \
        "$(field "$r" p99_ms)" "$(field "$r" ok)" "$(field "$r" other)" "$(field "$r" errors)"
done
python3 - "$(field "$game_result" rps)" "$(field "$login_result" rps)" "$(field "$nginx_result" rps)" \
    "$(field "$game_result" p99_ms)" "$(field "$nginx_result" p99_ms)" <<'PY'
import sys
game, login, nginx, game_p99, nginx_p99 = map(float, sys.argv[1:])
print("ratio to nginx: game mix %.3f, sign-in %.3f of its requests per second; p99 %.1f times"
      % (game / nginx, login / nginx, game_p99 / nginx_p99 if nginx_p99 else float("inf")))
PY
