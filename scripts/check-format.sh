#!/usr/bin/env bash
# Checks that the C++ sources are laid out as .clang-format says, with the
# clang-format that install-deps.sh installs (its layout differs between
# versions). --fix rewrites them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14
command -v "$format" >/dev/null || { echo "check-format: $format is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
  "$format" -i "${files[@]}"
  exit 0
fi
if ! "$format" --dry-run --Werror "${files[@]}" 2>/dev/null; then
  echo "check-format: these files differ from the layout (bash scripts/check-format.sh --fix):" >&2
  for f in "${files[@]}"; do
    "$format" --dry-run --Werror "$f" >/dev/null 2>&1 || echo "  $f" >&2
  done
  exit 1
fi
echo "format: ${#files[@]} files as laid out"
