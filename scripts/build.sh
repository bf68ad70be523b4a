#!/usr/bin/env bash
# Configures and builds into ./build (Release with debug info): everything, or
# the targets named as arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # Paths relative to the checkout, so another clone reuses the cache.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# ZOLVA_WERROR=ON (the test run) makes warnings errors; ZOLVA_JOBS caps the
# parallel jobs (default: one per core).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLVA_WERROR="${ZOLVA_WERROR:-OFF}" \
  "${launcher[@]}" >/dev/null
cmake --build build -j "${ZOLVA_JOBS:-$(nproc)}" ${1:+--target "$@"}
