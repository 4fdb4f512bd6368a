#!/usr/bin/env bash
# Runs the benchmarks on SQLite and on two throw-away PostgreSQL clusters: the tests' one (durability
# off, as scripts/pgprova.sh starts it) and one as a firm installs the server (its defaults: fsync,
# synchronous commit and full page writes on, autovacuum on). The second run repeats the PostgreSQL
# cases only. By default the serial benchmarks (a serial file's load, F10's copy, the close, the
# clerk's long close of 60,000 serials, the first screen of the serial search, the mirror of stock
# serials, the posting of serials) and the posting one.
#   bash bench/bench.sh [regex of benchmark names] [more arguments for the benchmark program]
set -euo pipefail
cd "$(dirname "$0")/.."
filtro=${1:-'BM_FileMatricoleSuUnaRiga|BM_AperturaMatricoleSuUnaRiga|BM_ChiusuraMatricoleSuUnaRiga|BM_ChiusuraRigaNuovaDiMatricole|BM_CercaMatricolePrimaSchermata|BM_MatricoleArchivio|BM_PostaMatricole|BM_PostaMovimento'}
shift || true
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice cmake --build build -j2 --target fatture_bench >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
cartelle=()
ferma() {
  for c in "${cartelle[@]}"; do
    su postgres -s /bin/sh -c "'$pgbin/pg_ctl' -D '$c/data' -m immediate stop" >/dev/null 2>&1 || true
    rm -rf "$c"
  done
}
trap ferma EXIT
# Starts a cluster with the server options `$1` and sets `sorgente` to its connect string.
avvia() {
  local c porta
  c=$(mktemp -d /tmp/fatture-bench-pg.XXXXXX)
  cartelle+=("$c")
  chown postgres "$c"
  porta=$(( 20000 + RANDOM % 20000 ))
  su postgres -s /bin/sh -c "'$pgbin/initdb' -D '$c/data' -U postgres -A trust -E UTF8 --locale=C.UTF-8" >/dev/null
  su postgres -s /bin/sh -c "'$pgbin/pg_ctl' -D '$c/data' -l '$c/log' -w -o \"-p $porta -k $c -c listen_addresses=127.0.0.1 -c max_connections=200 $1\" start" >/dev/null
  su postgres -s /bin/sh -c "psql -q -h '$c' -p $porta -d template1 -c 'CREATE EXTENSION IF NOT EXISTS citext'" >/dev/null
  sorgente="host=127.0.0.1 port=$porta user=postgres dbname=postgres"
}

if [ -z "$pgbin" ] || ! id postgres >/dev/null 2>&1; then
  echo "PostgreSQL non installato: solo SQLite"
  FATTURE_TEST_PG= ./build/bench/fatture_bench --benchmark_filter="$filtro" "$@"
  exit 0
fi

echo "== SQLite e PostgreSQL di prova (fsync, synchronous_commit e full_page_writes spenti) =="
avvia "-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
FATTURE_TEST_PG=$sorgente ./build/bench/fatture_bench --benchmark_filter="$filtro" "$@"

echo "== PostgreSQL come installato (impostazioni del server, autovacuum acceso) =="
avvia ""
FATTURE_TEST_PG=$sorgente ./build/bench/fatture_bench --benchmark_filter="($filtro)/PostgreSQL" "$@"
