#!/usr/bin/env bash
# Runs every benchmark built under bench/ and prints its results.
set -euo pipefail
BUILD="${1:-build}"
for exe in "$BUILD"/bench/*; do
  if [ -x "$exe" ] && [ -f "$exe" ]; then
    echo "== $(basename "$exe")"
    "$exe" --benchmark_min_time=1
  fi
done
