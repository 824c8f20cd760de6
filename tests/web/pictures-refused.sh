#!/usr/bin/env bash
# The wasm CLI has no PNG encoder: run --pictures is a bad argument there (exit 2 and
# the reason), and no folder is made.
# usage: pictures-refused.sh NODE CLI.js EXAMPLE.asm
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
err=$("$1" "$2" run "$3" --pictures "$dir/pictures" 2>&1 >/dev/null)
code=$?
if [ "$code" -ne 2 ]; then
  echo "exit $code, not 2: $err"
  exit 1
fi
if ! grep -q -- "--pictures is not available in the WebAssembly build (no PNG encoder)" <<<"$err"; then
  echo "no reason given: $err"
  exit 1
fi
if [ -e "$dir/pictures" ]; then
  echo "the folder was made"
  exit 1
fi
