#!/usr/bin/env bash
# Sets up, builds and starts the program on the demo company (created in demo/ on first start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
mkdir -p demo
./build/crea_demo "$PWD/demo"
