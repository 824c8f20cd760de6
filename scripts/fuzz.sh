#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (default 60),
# growing the corpus under fuzz/corpus/<target>. Seeds come from examples/ and
# examples/exercises/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${FUZZ_SECONDS:-60}"
BUILD=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DBYTEBENCH_FUZZ=ON -DBYTEBENCH_WORKBENCH=OFF -DBYTEBENCH_TESTS=OFF \
  -DBYTEBENCH_BENCH=OFF -DBYTEBENCH_SANITIZED_TESTS=OFF > /dev/null
cmake --build "$BUILD" -j "$(nproc)"

targets="fuzz_assembler fuzz_step fuzz_keys fuzz_settings fuzz_virtual_time fuzz_crlf fuzz_json fuzz_placement fuzz_pager fuzz_check fuzz_exercise"
for target in $targets; do mkdir -p fuzz/corpus/$target; done
cp -n examples/*.asm fuzz/corpus/fuzz_assembler/ 2>/dev/null || true
cp -n examples/exercises/*.toml fuzz/corpus/fuzz_exercise/ 2>/dev/null || true

for target in ${FUZZ_TARGETS:-$targets}; do
  exe="$BUILD/fuzz/$target"
  [ -x "$exe" ] || continue
  echo "== $target for ${SECONDS_EACH}s"
  mkdir -p fuzz/out/$target
  "$exe" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix=fuzz/out/$target/ fuzz/out/$target fuzz/corpus/$target
  # Keep the corpus small: merge what was found back into the committed corpus.
  "$exe" -merge=1 fuzz/corpus/$target fuzz/out/$target > /dev/null 2>&1 || true
done
