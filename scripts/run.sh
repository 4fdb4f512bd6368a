#!/usr/bin/env bash
# Builds everything and starts the menu stand-in on the demo company, which it creates in demo/
# on first start. With --postgresql "host=… port=… dbname=… user=…" the company lives in that
# PostgreSQL database instead (folder demo-postgresql/; the password comes from ~/.pgpass or
# PGPASSFILE, or is asked). Choose a kind of invoice in the menu's window to start the invoicing
# program; closing the menu closes it too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a ./build/menu "$@"
fi
exec ./build/menu "$@"
