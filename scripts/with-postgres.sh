#!/usr/bin/env bash
# Runs a command beside a private PostgreSQL cluster made for it: its own data folder under a
# temporary folder, its own port, reached only through a socket in that folder, stopped and
# removed when the command ends. The command finds it in SPROUT_TEST_POSTGRES (a connection
# URL), which the server's tests read; without that variable they skip the PostgreSQL store.
#
#   scripts/with-postgres.sh scripts/test.sh build
#   scripts/with-postgres.sh bash          (a shell with the variable set)
#
# PostgreSQL refuses to run as root, so as root the cluster runs as the user "postgres" (made
# by Debian's package). Needs the postgresql package (scripts/install-deps.sh).
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

bindir="${PG_BINDIR:-}"
if [ -z "$bindir" ]; then
    bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
fi
[ -x "$bindir/initdb" ] || { echo "no PostgreSQL server found (apt-get install postgresql)" >&2; exit 1; }

as_owner=()
owner="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    as_owner=(runuser -u postgres --)
fi

base="$(mktemp -d /tmp/sprout-pg.XXXXXX)"
chmod 0755 "$base"
mkdir -p "$base/data" "$base/socket" "$base/log"
chown "$owner" "$base/data" "$base/socket" "$base/log"
chmod 0700 "$base/data"
stop() {
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$base/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$base"
}
trap stop EXIT

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
"${as_owner[@]}" "$bindir/initdb" -D "$base/data" -U postgres --auth=trust -E UTF8 --no-locale \
    >"$base/log/initdb.log" 2>&1 || { cat "$base/log/initdb.log" >&2; exit 1; }
# Durable as in production (fsync, synchronous commit); only connections are raised, for the
# tests that run several servers and the benchmark's 256 clients.
cat >>"$base/data/postgresql.conf" <<CONF
listen_addresses = ''
port = $port
unix_socket_directories = '$base/socket'
max_connections = 1000
shared_buffers = 256MB
fsync = on
synchronous_commit = on
CONF
"${as_owner[@]}" "$bindir/pg_ctl" -D "$base/data" -l "$base/log/postgres.log" -w -t 60 start \
    >/dev/null || { cat "$base/log/postgres.log" >&2; exit 1; }
"${as_owner[@]}" "$bindir/createdb" -h "$base/socket" -p "$port" -U postgres sprout_test

export SPROUT_TEST_POSTGRES="postgresql:///sprout_test?host=$base/socket&port=$port&user=postgres"
export SPROUT_PG_BINDIR="$bindir"
"$@"
