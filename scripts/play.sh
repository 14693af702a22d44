#!/usr/bin/env bash
# Builds Sprout, starts the reference server on loopback in the background and opens the game
# in a window, signed in through that server. The server stops when the game ends. Extra
# arguments go to the game (for example --device large-tablet). Without a display, run it
# under xvfb-run.
#
# The server keeps its database in $XDG_DATA_HOME/sprout-server (~/.local/share/sprout-server)
# and its log in server.log there; the game and the server share the sign-in secret
# $XDG_DATA_HOME/sprout/platform-secret, made on the first start.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
data="$data_home/sprout-server"
secret="$data_home/sprout/platform-secret"
mkdir -p "$data"
ready="$(mktemp)"
build/server/sprout-server --host 127.0.0.1 --login-port 28004 --game-port 28005 \
    --data "$data" --resources build/Resources --platform-secret "$secret" \
    >"$ready" 2>>"$data/server.log" &
server=$!
stop_server() {
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -f "$ready"
}
trap stop_server EXIT

# The server prints one line once it listens; give it five seconds.
for _ in $(seq 50); do
    if grep -q listening "$ready"; then break; fi
    if ! kill -0 "$server" 2>/dev/null; then break; fi
    sleep 0.1
done
if ! grep -q listening "$ready"; then
    echo "the server did not start (is another one using ports 28004/28005?):" >&2
    tail -n 5 "$data/server.log" >&2
    exit 1
fi

build/app/sprout --login-server 127.0.0.1:28004 --platform-secret "$secret" "$@"
