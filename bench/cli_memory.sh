#!/usr/bin/env bash
# Peak memory (maximum resident set size) and time of `bytebench-cli assemble` on
# the largest hostile sources either front end opens (1 MiB, lines of at most 64 KiB):
# DB strings (every byte past the 256th is an error report), MOV AL,1 lines, and commas
# (a token per byte, the most the assembler can be made to keep). Each runs plain (list
# on stdout, errors on stderr) and with --json;
# the output goes to /dev/null through a pipe, as a marking script would read it.
#
#   bench/cli_memory.sh [BUILD_DIR | PATH_TO_CLI]      default: build
set -euo pipefail

arg=${1:-build}
if [ -x "$arg" ] && [ -f "$arg" ]; then cli=$arg; else cli="$arg/src/cli/bytebench-cli"; fi
if [ ! -x "$cli" ]; then
  echo "cli_memory: $cli not found; build the bytebench-cli target first" >&2
  exit 1
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

MIB=1048576
LINE=60000
lines_of() { # lines_of SIZE FILE PREFIX CHAR SUFFIX: lines of LINE CHARs up to about SIZE bytes
  local count=$(( ($1 - 16) / (LINE + ${#3} + ${#5} + 2) ))
  local body
  body=$(head -c "$LINE" /dev/zero | tr '\0' "$4")
  { for _ in $(seq "$count"); do printf '%s%s%s\r\n' "$3" "$body" "$5"; done; printf '\tEND\r\n'; } > "$2"
}
movs() { # movs SIZE FILE: MOV AL,1 lines up to about SIZE bytes, then END
  local line=$'\tMOV\tAL,1\r\n'
  local count=$(( ($1 - 8) / ${#line} ))
  { yes $'\tMOV\tAL,1\r' | head -n "$count" || true; printf '\tEND\r\n'; } > "$2"
}

lines_of "$MIB" "$dir/db-1mib.asm" $'\tDB\t"' y '"'
movs "$MIB" "$dir/mov-1mib.asm"
lines_of "$MIB" "$dir/commas-1mib.asm" '' , ''

printf '%-16s %-6s %10s %10s %12s %6s\n' input mode seconds peakMB outBytes exit
for src in db-1mib mov-1mib commas-1mib; do
  for mode in plain json; do
    flag=""
    [ "$mode" = json ] && flag="--json"
    set +e
    /usr/bin/time -f '%e %M' -o "$dir/time" "$cli" assemble "$dir/$src.asm" $flag 2>&1 | wc -c > "$dir/bytes"
    code=${PIPESTATUS[0]}
    set -e
    read -r secs kb < <(tail -n 1 "$dir/time")
    printf '%-16s %-6s %10s %10d %12s %6s\n' "$src" "$mode" "$secs" $((kb / 1024)) "$(cat "$dir/bytes")" "$code"
  done
done
