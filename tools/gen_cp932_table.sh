#!/usr/bin/env bash
# Builds tools/gen_cp932_table.cpp against the system's ICU and writes
# src/ingest/cp932_table.inc.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O1 -o "$work/gen" tools/gen_cp932_table.cpp $(pkg-config --cflags --libs icu-uc)
"$work/gen" > "$work/table.inc"
mv "$work/table.inc" src/ingest/cp932_table.inc
