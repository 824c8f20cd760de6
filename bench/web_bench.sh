#!/usr/bin/env bash
# The wasm bytebench-cli under node against the native one: the size of the module, and
# the time of `run` on four nested counted loops that halt after 100075781 steps (the
# program of scripts/bench-cli.sh), best of RUNS, wall and CPU. A second case marks the
# traffic-lights exercise's solution, whose time is mostly node starting the module.
#
#   bench/web_bench.sh [BUILD_DIR] [WEB_BUILD_DIR] [RUNS]     defaults: build, build-web, 3
set -euo pipefail

native="${1:-build}/src/cli/bytebench-cli"
web="${2:-build-web}/src/cli/bytebench-cli.js"
runs=${3:-3}
for f in "$native" "$web"; do
  if [ ! -f "$f" ]; then
    echo "web_bench: $f not found; build it first (make build, make web)" >&2
    exit 1
  fi
done
wasm="${web%.js}.wasm"
printf 'module: %s bytes .wasm (%s gzipped), %s bytes .js\n' "$(stat -c %s "$wasm")" \
  "$(gzip -9c "$wasm" | wc -c)" "$(stat -c %s "$web")"

src=$(mktemp --suffix=.asm)
trap 'rm -f "$src" "$src.out"' EXIT
printf '%s\r\n' \
  $'\tMOV\tAL,3' 'L1:' $'\tMOV\tBL,FF' 'L2:' $'\tMOV\tCL,FF' 'L3:' $'\tMOV\tDL,FF' 'L4:' \
  $'\tDEC\tDL' $'\tJNZ\tL4' $'\tDEC\tCL' $'\tJNZ\tL3' $'\tDEC\tBL' $'\tJNZ\tL2' \
  $'\tDEC\tAL' $'\tJNZ\tL1' $'\tHALT' $'\tEND' > "$src"

# Best wall and CPU seconds of RUNS runs of the command.
best() {
  local wall="" cpu="" i start end c w
  for ((i = 1; i <= runs; i++)); do
    start=$(date +%s.%N)
    c=$( { TIMEFORMAT='%U'; time "$@" > "$src.out"; } 2>&1 )
    end=$(date +%s.%N)
    w=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "$wall" ] || awk -v s="$w" -v b="$wall" 'BEGIN { exit !(s < b) }'; then wall=$w; fi
    if [ -z "$cpu" ] || awk -v s="$c" -v b="$cpu" 'BEGIN { exit !(s < b) }'; then cpu=$c; fi
  done
  echo "$wall $cpu"
}

read -r nw nc < <(best "$native" run "$src" --max-steps 200000000)
read -r ww wc < <(best node "$web" run "$src" --max-steps 200000000)
grep -q '^stop: halt' "$src.out" || { echo "web_bench: the loop did not halt under node" >&2; exit 1; }
awk -v nw="$nw" -v nc="$nc" -v ww="$ww" -v wc="$wc" 'BEGIN {
  printf "100 M steps: native %.3f s wall (%.3f s CPU), node %.3f s wall (%.3f s CPU): node/native %.2f\n",
    nw, nc, ww, wc, ww / nw }'

ex=examples/exercises/traffic_lights.toml
sol=examples/traffic_lights.asm
read -r nw nc < <(best "$native" check "$ex" "$sol")
read -r ww wc < <(best node "$web" check "$ex" "$sol")
awk -v nw="$nw" -v ww="$ww" 'BEGIN {
  printf "check one submission: native %.3f s wall, node %.3f s wall\n", nw, ww }'
