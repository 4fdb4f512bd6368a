# Sourced by the test scripts: starts a throw-away local PostgreSQL cluster when PostgreSQL is
# installed, exports FATTURE_TEST_PG as its connect string and stops and removes it on exit.
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
pgdir=""
cleanup() {
  if [ -n "$pgdir" ] && [ -d "$pgdir" ]; then
    # Every test removes the databases it made: what is left is the cluster and the shared models.
    echo "PostgreSQL di prova: $(du -sm "$pgdir/data" 2>/dev/null | cut -f1) MB alla fine"
    su postgres -s /bin/sh -c "'$pgbin/pg_ctl' -D '$pgdir/data' -m immediate stop" >/dev/null 2>&1 || true
    rm -rf "$pgdir"
  fi
}
trap cleanup EXIT
if [ -n "$pgbin" ] && [ -x "$pgbin/initdb" ] && id postgres >/dev/null 2>&1; then
  pgdir=$(mktemp -d /tmp/fatture-pg.XXXXXX)
  chown postgres "$pgdir"
  port=$(( 20000 + RANDOM % 20000 ))
  su postgres -s /bin/sh -c "'$pgbin/initdb' -D '$pgdir/data' -U postgres -A trust -E UTF8 --locale=C.UTF-8" >/dev/null
  su postgres -s /bin/sh -c "'$pgbin/pg_ctl' -D '$pgdir/data' -l '$pgdir/log' -w -o \"-p $port -k $pgdir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200\" start" >/dev/null
  su postgres -s /bin/sh -c "psql -q -h '$pgdir' -p $port -d template1 -c 'CREATE EXTENSION IF NOT EXISTS citext'" >/dev/null
  export FATTURE_TEST_PG="host=127.0.0.1 port=$port user=postgres dbname=postgres"
  echo "PostgreSQL di prova sulla porta $port"
else
  echo "PostgreSQL non installato: i test girano solo su SQLite"
fi
