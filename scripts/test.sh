#!/usr/bin/env bash
# Builds everything and runs every test: on SQLite always, and on a throw-away local
# PostgreSQL cluster whenever PostgreSQL is installed (the dependency step installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

source scripts/pgprova.sh

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
