#!/usr/bin/env bash
# Times `bytebench-cli run` on four nested counted loops that halt after about 100
# million steps, at the default 1000 ms virtual clock (so the heater model and the
# hardware timer fall due all along the run). Virtual time must cost next to nothing:
# the bar is 2 seconds for the whole run. On a busy machine the wall time includes
# waiting for a core; the CPU time shows what the run itself cost.
#
#   scripts/bench-cli.sh [BUILD_DIR] [RUNS]     defaults: build, 3
set -euo pipefail

build=${1:-build}
runs=${2:-3}
cli="$build/src/cli/bytebench-cli"
if [ ! -x "$cli" ]; then
  echo "bench-cli: $cli not found; build the bytebench-cli target first" >&2
  exit 1
fi

src=$(mktemp --suffix=.asm)
trap 'rm -f "$src" "$src.out"' EXIT
# Counts 3 x 255 x 255 x 255 round the innermost loop: 100075781 steps in all.
printf '%s\r\n' \
  $'\tMOV\tAL,3' 'L1:' $'\tMOV\tBL,FF' 'L2:' $'\tMOV\tCL,FF' 'L3:' $'\tMOV\tDL,FF' 'L4:' \
  $'\tDEC\tDL' $'\tJNZ\tL4' $'\tDEC\tCL' $'\tJNZ\tL3' $'\tDEC\tBL' $'\tJNZ\tL2' \
  $'\tDEC\tAL' $'\tJNZ\tL1' $'\tHALT' $'\tEND' > "$src"

best=""
for ((i = 1; i <= runs; i++)); do
  start=$(date +%s.%N)
  cpu=$( { TIMEFORMAT='%U'; time "$cli" run "$src" --max-steps 200000000 > "$src.out"; } 2>&1 )
  end=$(date +%s.%N)
  out=$(cat "$src.out")
  stop=$(sed -n 's/^stop: //p' <<<"$out")
  steps=$(sed -n 's/^steps: //p' <<<"$out")
  if [ "$stop" != "halt" ]; then
    echo "bench-cli: the loop program stopped with '$stop' after $steps steps" >&2
    exit 1
  fi
  secs=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
  awk -v s="$secs" -v c="$cpu" -v n="$steps" \
    'BEGIN { printf "run: %d steps in %s s wall, %s s CPU (%.1f M steps/s)\n", n, s, c, n / s / 1e6 }'
  if [ -z "$best" ] || awk -v s="$secs" -v b="$best" 'BEGIN { exit !(s < b) }'; then
    best=$secs
  fi
done
awk -v b="$best" 'BEGIN { printf "best: %s s (bar: under 2 s)\n", b }'
