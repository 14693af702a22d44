#!/usr/bin/env bash
# scripts/play.sh on a built tree: its own ports, a sign-in through the server it starts, and a
# server that cannot start, whose failure shows this run's log lines only.
# Usage: play_test.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
export SPROUT_BUILD_DIR="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Two free ports, told apart by holding both while they are chosen.
free_ports() {
    python3 -c 'import socket
a, b = socket.socket(), socket.socket()
a.bind(("127.0.0.1", 0)); b.bind(("127.0.0.1", 0))
print(a.getsockname()[1], b.getsockname()[1])'
}

cat >"$work/sign-in" <<'SCRIPT'
advance 3.1
expect-screen GameLogins
tap go
advance 1.1
wait-net 10
advance 1.1
wait-net 10
advance 0.1
SCRIPT
cp "$work/sign-in" "$work/first"
cat >>"$work/first" <<'SCRIPT'
expect-screen Role_Sele_Scene
requests
tap nickname
text nickname 小明
tap create
wait-net 10
advance 0.5
expect-screen MenuScene
SCRIPT
cp "$work/sign-in" "$work/again"
printf "advance 1.2\nscreen\n" >>"$work/again"
read -r login game <<<"$(free_ports)"
out="$(SPROUT_GAME_PORT="$game" "$root/scripts/play.sh" --login-port "$login" --headless \
    --script "$work/first" --writable "$work/game" </dev/null 2>"$work/err" || true)"
grep -q '"screen":"MenuScene"' <<<"$out" || fail "no role made: $out $(cat "$work/err")"
grep -q "\"url\":\"127.0.0.1:$login\"" <<<"$out" || fail "login port $login not used: $out"
grep -q "\"url\":\"127.0.0.1:$game\"" <<<"$out" || fail "game port $game not used: $out"

# The same player again has the role; a second child's account has none yet.
out="$(SPROUT_LOGIN_PORT="$login" SPROUT_GAME_PORT="$game" "$root/scripts/play.sh" --headless \
    --script "$work/again" --writable "$work/game" </dev/null 2>/dev/null || true)"
grep -q '"overlays":\["shuoming"\],"screen":"GameLogins"' <<<"$out" || fail "no role: $out"
out="$(SPROUT_LOGIN_PORT="$login" SPROUT_GAME_PORT="$game" "$root/scripts/play.sh" --headless \
    --account lele --script "$work/again" --writable "$work/game2" </dev/null 2>/dev/null || true)"
grep -q '"screen":"Role_Sele_Scene"' <<<"$out" || fail "a second account was not new: $out"

# The game port from the environment; it is taken, so the server cannot start.
mkdir -p "$XDG_DATA_HOME/sprout-server"
echo "a line of an earlier run" >>"$XDG_DATA_HOME/sprout-server/server.log"
if SPROUT_GAME_PORT="$login" "$root/scripts/play.sh" --login-port "$login" --headless \
    --script "$work/sign-in" >/dev/null 2>"$work/err"; then
    fail "a server that cannot listen was not reported"
fi
grep -q "did not start" "$work/err" || fail "no report: $(cat "$work/err")"
grep -q "Address already in use" "$work/err" || fail "not this run's reason: $(cat "$work/err")"
if grep -q "earlier run" "$work/err"; then fail "an earlier run's lines shown"; fi

for bad in "--login-port abc" "--game-port 70000" "--login-port"; do
    # shellcheck disable=SC2086
    if "$root/scripts/play.sh" $bad >/dev/null 2>&1; then fail "accepted $bad"; fi
done
echo "play.sh: ports, sign-in and a failed start as expected"
