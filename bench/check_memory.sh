#!/usr/bin/env bash
# Peak memory (maximum resident set size, from the kernel's getrusage as GNU time reports
# it) and wall time of `bytebench-cli check` on 1 job and on JOBS jobs (default 4):
#   class       1,000 copies of the traffic-lights program (each run to its 1,000 steps)
#   class+junit the same with --junit: the JUnit text is the one thing kept to the end
#   class*10    the 1,000 files named ten times each: 10,000 submissions, plain and with
#               --junit (the plain table costs the same memory as for 1,000)
#   class+50MiB the class with four 50 MiB submissions among it (refused unread)
#   commas      24 copies of 1 MiB of commas, the densest source the limits let in (a
#               token per byte): what one job's assembler can be made to hold at once
# Every run's exit status is 1 (the 50 MiB and comma submissions fail) or 0.
#
#   bench/check_memory.sh [BUILD_DIR | PATH_TO_CLI] [JOBS]      default: build 4
set -euo pipefail

arg=${1:-build}
jobs=${2:-4}
if [ -x "$arg" ] && [ -f "$arg" ]; then cli=$arg; else cli="$arg/src/cli/bytebench-cli"; fi
if [ ! -x "$cli" ]; then
  echo "check_memory: $cli not found; build the bytebench-cli target first" >&2
  exit 1
fi
here=$(cd "$(dirname "$0")/.." && pwd)
exercise="$here/examples/exercises/traffic_lights.toml"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

for i in $(seq 1000); do cp "$here/examples/traffic_lights.asm" "$dir/s$i.asm"; done
yes $'\tMOV\tAL,1\r' | head -c $((50 * 1048576)) > "$dir/big.asm" || true
line=$(head -c 60000 /dev/zero | tr '\0' ,)
{ for _ in $(seq 17); do printf '%s\r\n' "$line"; done; printf '\tEND\r\n'; } > "$dir/commas.asm"

class=()
for i in $(seq 1000); do class+=("$dir/s$i.asm"); done
with_big=("${class[@]:0:250}" "$dir/big.asm" "${class[@]:250:250}" "$dir/big.asm" "$dir/big.asm" \
  "${class[@]:500}" "$dir/big.asm")
class10=()
for _ in $(seq 10); do class10+=("${class[@]}"); done
commas=()
for _ in $(seq 24); do commas+=("$dir/commas.asm"); done

measure() { # measure NAME JOBS ARGS...: one line of the table
  local name=$1 n=$2
  shift 2
  set +e
  /usr/bin/time -f '%e %M' -o "$dir/time" "$cli" check "$exercise" "$@" --jobs "$n" > "$dir/out" 2> "$dir/err"
  local code=$?
  set -e
  read -r secs kb < <(tail -n 1 "$dir/time")
  junit=""
  [ -f "$dir/r.xml" ] && junit=" junit=$(wc -c < "$dir/r.xml")B" && rm -f "$dir/r.xml"
  printf '%-16s %5s %10s %10s %10s %6s\n' "$name" "$n" "$secs" "$((kb / 1024))" "$(wc -l < "$dir/out")" "$code$junit"
}

printf '%-16s %5s %10s %10s %10s %6s\n' input jobs seconds peakMB outLines exit
for n in 1 "$jobs"; do
  measure class "$n" "${class[@]}"
  measure class+junit "$n" "${class[@]}" --junit "$dir/r.xml"
  measure class*10 "$n" "${class10[@]}"
  measure class*10+junit "$n" "${class10[@]}" --junit "$dir/r.xml"
  measure class+50MiB "$n" "${with_big[@]}"
  measure commas "$n" "${commas[@]}"
done
