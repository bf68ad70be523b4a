#!/usr/bin/env bash
# Builds the core and GUI tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-asan (no benchmarks) and runs them
# all once. Any finding fails its test. Prints how long the build and the run took.
set -euo pipefail
cd "$(dirname "$0")/.."

# Qt and fontconfig keep some allocations until exit on purpose; the
# suppressions name only their libraries, so a leak of ours still fails.
# Set before the build too: listing the tests runs the binaries.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
start=$SECONDS
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DZOLVA_SANITIZE=ON -DZOLVA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-asan -j "${ZOLVA_JOBS:-$(nproc)}"
built=$SECONDS
# The real-desktop viewer check times its key holds and clicks for a viewer
# at full speed; the ordinary build runs it (the sanitized viewer is too slow
# for its timings). The display-scale check starts the viewer a dozen times
# to measure where its windows land, which a sanitizer adds nothing to; the
# ordinary build runs it too.
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j "${ZOLVA_JOBS:-$(nproc)}" \
  -E '^(desktop_x11_real_viewer|desktop_x11_display_scales)$'

printf 'sanitizer build %ds, tests %ds\n' "$((built - start))" "$((SECONDS - built))"
