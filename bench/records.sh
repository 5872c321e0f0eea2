#!/usr/bin/env bash
# The production records' speed: rows a second into SQLite and into PostgreSQL, every commit
# durable (SQLite synchronous=FULL, PostgreSQL fsync and synchronous_commit on), against a line's
# need of a few rows a second (target: at least 200 rows/s); then eight lines of eight jigs at once
# on one PostgreSQL server, all claiming the lowest free IDs of one range: no ID given twice, no
# record lost. The PostgreSQL server is a throw-away cluster on a Unix socket of its own.
# Usage: bench/records.sh [rows]   (build first: scripts/build bench_records)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rows=${1:-1000}
bench="$root/build/bench/bench_records"
[[ -x "$bench" ]] || "$root/scripts/build" bench_records >/dev/null

work=$(mktemp -d)
chmod 711 "$work"
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
as_server=()
if ((EUID == 0)); then
  as_server=(runuser -u postgres --)
  mkdir "$work/data" "$work/socket"
  chown postgres "$work/data" "$work/socket"
fi
cleanup() {
  "${as_server[@]}" "$bin/pg_ctl" -D "$work/data" stop -m fast >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "SQLite:"
"$bench" "sqlite:$work/bench.sqlite" "$rows"

"${as_server[@]}" "$bin/initdb" -D "$work/data" --auth=trust --username=bench >/dev/null
"${as_server[@]}" "$bin/pg_ctl" -D "$work/data" -l "$work/data/server.log" -w start \
  -o "-c listen_addresses='' -c unix_socket_directories='$work/socket' -c fsync=on -c synchronous_commit=on" \
  >/dev/null
"${as_server[@]}" "$bin/createdb" -h "$work/socket" -U bench records
echo "PostgreSQL:"
"$bench" "postgresql://bench@/records?host=$work/socket" "$rows"
"$bench" "postgresql://bench@/records?host=$work/socket" 512 8 8
