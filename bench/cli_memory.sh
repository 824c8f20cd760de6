#!/usr/bin/env bash
# Peak memory (maximum resident set size) and time of `bytebench-cli assemble` on
# large hostile sources: a DB string of 1 MB and 10 MB (every byte past the 256th is an
# error report), and MOV AL,1 lines filling 1 MB, 10 MB and 16 MiB (the largest file the
# workbench opens). Each runs plain (list on stdout, errors on stderr) and with --json;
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

db() { # db SIZE FILE: DB "yyy...y" with SIZE y's, then END
  { printf '\tDB\t"'; head -c "$1" /dev/zero | tr '\0' y; printf '"\r\n\tEND\r\n'; } > "$2"
}
movs() { # movs SIZE FILE: MOV AL,1 lines up to about SIZE bytes, then END
  local line=$'\tMOV\tAL,1\r\n'
  local count=$(( ($1 - 8) / ${#line} ))
  { yes $'\tMOV\tAL,1\r' | head -n "$count" || true; printf '\tEND\r\n'; } > "$2"
}

db 1000000 "$dir/db-1mb.asm"
db 10000000 "$dir/db-10mb.asm"
movs 1000000 "$dir/mov-1mb.asm"
movs 10000000 "$dir/mov-10mb.asm"
movs 16777216 "$dir/mov-16mib.asm"

printf '%-16s %-6s %10s %10s %12s %6s\n' input mode seconds peakMB outBytes exit
for src in db-1mb db-10mb mov-1mb mov-10mb mov-16mib; do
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
