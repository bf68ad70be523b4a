#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-fuzz and runs each for SECONDS
# (default 20) on a copy of its seed corpus, so the committed corpus never
# grows. Every target runs; the script fails when any of them crashed, leaked
# or broke its property (the input is kept in build-fuzz/artifacts/).
# Prints the executions of each target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

mapfile -t targets < <(ls fuzz/*_fuzz.cpp | sed 's|fuzz/\(.*\)_fuzz.cpp|\1|')
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DZOLVA_BUILD_FUZZ=ON -DZOLVA_BUILD_GUI=OFF \
  -DZOLVA_BUILD_TESTS=OFF -DZOLVA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j "${ZOLVA_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

# Which dictionary helps which target.
declare -A dict=([log_line]=log_line [contest]=log_line [tail_lines]=log_line [meter]=meter
                 [magic_eye]=magic_eye [config_file]=json [task_progress]=json [pattern_file]=json
                 [hotkey]=hotkey [command_line]=command_line [fold_text]=log_line [display_text]=log_line
                 [session_history]=session_history [handover]=json [triggers_file]=json)

# The file targets save with fsync: in memory that costs nothing.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=build-fuzz/artifacts
mkdir -p "$artifacts" "$work/tmp"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=()
for t in "${targets[@]}"; do
  cp -r "fuzz/corpus/$t" "$work/$t"
  options=(-max_total_time="$seconds" -timeout=25 -print_final_stats=1 -artifact_prefix="$artifacts/$t-")
  [[ -n ${dict[$t]:-} ]] && options+=(-dict="fuzz/dict/${dict[$t]}.dict")
  if TMPDIR="$work/tmp" nice -n 5 "build-fuzz/fuzz/fuzz_$t" "${options[@]}" "$work/$t" >"$work/$t.log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed+=("$t")
    grep -v '^#[0-9]' "$work/$t.log" | tail -n 40 >&2
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log" | tail -n 1)
  printf '%-14s %-6s %s executions in %ss\n' "$t" "$status" "${execs:-?}" "$seconds"
done

if ((${#failed[@]})); then
  echo "fuzz targets failed: ${failed[*]} (inputs in $artifacts)" >&2
  exit 1
fi
