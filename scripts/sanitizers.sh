#!/usr/bin/env bash
# Builds every test with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer in
# build-asan/ and runs them on SQLite and, when PostgreSQL is installed, on a throw-away cluster.
# Any report fails its test. Slow (a full build of its own, and instrumented tests), so it
# is run by hand, not by CI.
#   usage: scripts/sanitizers.sh [ctest args, e.g. -R GestDb]
#   FATTURE_ASAN_DIR: the build folder (build-asan); FATTURE_JOBS: parallel jobs (all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=${FATTURE_ASAN_DIR:-build-asan}
jobs=${FATTURE_JOBS:-$(nproc)}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
# -O1 and line tables only: a build much quicker than -O2 -g, still readable stacks.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFATTURE_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$dir" -j "$jobs"

source scripts/pgprova.sh

# Leaks of the system's libraries (fonts, Qt's plugins, the PostgreSQL client) are listed in the
# suppression file; none of ours may be.
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
