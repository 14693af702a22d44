#!/usr/bin/env bash
# Builds the game, the reference server and their resources, starts the server on loopback in
# the background and opens the game in a window at its sign-in screen. The sign-in button signs
# in through that server. The server stops when the game ends. Without a display, run it under
# xvfb-run.
#
# Usage: scripts/play.sh [--login-port N] [--game-port N] [game options...]
#   --login-port N, --game-port N   the server's ports (default 28004 and 28005; also
#                                   SPROUT_LOGIN_PORT and SPROUT_GAME_PORT)
#   every other argument goes to the game, for example --device large-tablet --frame 1280x800
#
# SPROUT_BUILD_DIR=DIR plays an existing build in DIR as it is, without building (the tests do).
#
# The server keeps its database in $XDG_DATA_HOME/sprout-server (~/.local/share/sprout-server)
# and its log in server.log there; the game and the server share the sign-in secret
# $XDG_DATA_HOME/sprout/platform-secret, made on the first start.
set -euo pipefail
cd "$(dirname "$0")/.."

login_port="${SPROUT_LOGIN_PORT:-28004}"
game_port="${SPROUT_GAME_PORT:-28005}"
game_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --login-port | --game-port)
            if [ $# -lt 2 ]; then
                echo "play.sh: $1 needs a port number" >&2
                exit 2
            fi
            if [ "$1" = --login-port ]; then login_port="$2"; else game_port="$2"; fi
            shift 2
            ;;
        --login-port=*) login_port="${1#*=}"; shift ;;
        --game-port=*) game_port="${1#*=}"; shift ;;
        *) game_args+=("$1"); shift ;;
    esac
done
for port in "$login_port" "$game_port"; do
    if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
        echo "play.sh: \"$port\" is not a port number (1..65535)" >&2
        exit 2
    fi
done

build="${SPROUT_BUILD_DIR:-}"
if [ -z "$build" ]; then
    build=build
    echo "Building the game, the server and their resources" \
        "(the first build takes a minute or two)..."
    cmake -S . -B "$build" -G Ninja >/dev/null
    cmake --build "$build" --target sprout sprout-server resources
fi

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
data="$data_home/sprout-server"
secret="$data_home/sprout/platform-secret"
log="$data/server.log"
mkdir -p "$data"
touch "$log"
# Where this run's lines of the log begin.
log_start=$(($(stat -c %s "$log") + 1))
ready="$(mktemp)"
"$build/server/sprout-server" --host 127.0.0.1 --login-port "$login_port" --game-port "$game_port" \
    --data "$data" --resources "$build/Resources" --platform-secret "$secret" \
    >"$ready" 2>>"$log" &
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
    echo "the server did not start (is another one using port $login_port or $game_port?" \
        "choose others with --login-port and --game-port):" >&2
    tail -c +"$log_start" "$log" | tail -n 20 >&2
    exit 1
fi

"$build/app/sprout" --login-server "127.0.0.1:$login_port" --platform-secret "$secret" \
    ${game_args[@]+"${game_args[@]}"}
