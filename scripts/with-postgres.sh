#!/usr/bin/env bash
# Runs a command with a private PostgreSQL server on a Unix socket in a temporary
# folder, and KESTRO_TEST_PG naming it; the server and its folder are removed afterwards.
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

dir=$(mktemp -d /tmp/kestro-pg.XXXXXX)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root: it runs as the postgres account.
  chown postgres:postgres "$dir"
  as_owner=(runuser -u postgres --)
fi
port=$(( 20000 + RANDOM % 20000 ))

cleanup() {
  "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT

# Byte order for sorting, but a UTF-8 character type: citext folds case by the database's
# character type, and the program ignores case in every alphabet, not only A-Z.
"${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-locale --lc-ctype=C.UTF-8 >"$dir/initdb.log" 2>&1 \
  || { cat "$dir/initdb.log" >&2; exit 1; }
"${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
  -o "-k $dir -p $port -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off" start >/dev/null \
  || { cat "$dir/server.log" >&2; exit 1; }

export KESTRO_TEST_PG="host=$dir port=$port user=postgres dbname=postgres"
# Once, before tests run in parallel: case-insensitive text for every test schema.
"$bin/psql" "$KESTRO_TEST_PG" -qc "CREATE EXTENSION IF NOT EXISTS citext" >/dev/null
"$@"
