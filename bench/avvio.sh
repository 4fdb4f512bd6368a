#!/usr/bin/env bash
# Start-up time of "fatture" against a bare Qt window, both launched by the menu stand-in on the
# demo company (see bench/avvio/misura_avvio.cpp). Arguments go to the measurement:
#   bash bench/avvio.sh [--volte N] [--dettagli]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice cmake --build build -j2 --target misura_avvio >/dev/null
exec ./build/bench/avvio/misura_avvio "$@"
