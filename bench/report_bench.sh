#!/usr/bin/env bash
# Size and speed of `bytebench-cli check --report DIR` on a class of 1,000 submissions,
# against the same check without pages, on 1 job and on JOBS jobs (default 3):
#   lights      1,000 traffic-lights submissions (each run to its 1,000 steps, ~444 port
#               writes): 700 right, 200 with a wrong phase, 100 that do not assemble
#   thermostat  1,000 copies of the thermostat program (6,000 steps, 600 s of heater
#               readings and port writes, a band check)
# For each: wall time and peak memory (GNU time's maximum resident set size) without and
# with --report, the folder's size, and the largest page.
#
#   bench/report_bench.sh [BUILD_DIR | PATH_TO_CLI] [JOBS]      default: build 3
set -euo pipefail

arg=${1:-build}
jobs=${2:-3}
if [ -x "$arg" ] && [ -f "$arg" ]; then cli=$arg; else cli="$arg/src/cli/bytebench-cli"; fi
if [ ! -x "$cli" ]; then
  echo "report_bench: $cli not found; build the bytebench-cli target first" >&2
  exit 1
fi
here=$(cd "$(dirname "$0")/.." && pwd)

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

lights=()
for i in $(seq 1000); do
  f="$dir/l$i.asm"
  if [ "$i" -le 700 ]; then
    cp "$here/examples/traffic_lights.asm" "$f"
  elif [ "$i" -le 900 ]; then
    sed 's/AL,88/AL,8C/' "$here/examples/traffic_lights.asm" > "$f"
  else
    sed 's/AL,50/AL,<50>/' "$here/examples/traffic_lights.asm" > "$f"
  fi
  lights+=("$f")
done
thermo=()
for i in $(seq 1000); do cp "$here/examples/thermostat.asm" "$dir/t$i.asm"; thermo+=("$dir/t$i.asm"); done

measure() { # measure NAME EXERCISE JOBS REPORT FILES...: one line of the table
  local name=$1 exercise=$2 n=$3 report=$4
  shift 4
  local extra=()
  rm -rf "$dir/pages"
  if [ "$report" = yes ]; then extra=(--report "$dir/pages"); fi
  set +e
  /usr/bin/time -f '%e %M' -o "$dir/time" "$cli" check "$exercise" "$@" --jobs "$n" "${extra[@]}" \
    > /dev/null 2> "$dir/err"
  local code=$?
  set -e
  if [ "$code" -gt 1 ]; then
    echo "report_bench: $name exited $code: $(head -c 300 "$dir/err")" >&2
    exit 1
  fi
  read -r secs kb < <(tail -n 1 "$dir/time")
  local size="-" largest="-" index="-"
  if [ "$report" = yes ]; then
    size=$(du -sb "$dir/pages" | cut -f1)
    largest=$(find "$dir/pages" -name '0*.html' -printf '%s\n' | sort -n | tail -n 1)
    index=$(stat -c %s "$dir/pages/index.html")
  fi
  printf '%-11s %4s %-7s %8s %9s %12s %10s %10s\n' "$name" "$n" "$report" "$secs" "$((kb / 1024))" "$size" \
    "$largest" "$index"
}

printf '%-11s %4s %-7s %8s %9s %12s %10s %10s\n' BATCH JOBS REPORT WALL_S PEAK_MB DIR_BYTES LARGEST INDEX
for n in 1 "$jobs"; do
  measure lights "$here/examples/exercises/traffic_lights.toml" "$n" no "${lights[@]}"
  measure lights "$here/examples/exercises/traffic_lights.toml" "$n" yes "${lights[@]}"
  measure thermostat "$here/examples/exercises/thermostat.toml" "$n" no "${thermo[@]}"
  measure thermostat "$here/examples/exercises/thermostat.toml" "$n" yes "${thermo[@]}"
done
