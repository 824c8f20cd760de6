#!/usr/bin/env bash
# Builds the web workbench's site folder from the wasm build's core module:
#   scripts/web-site.sh CORE_DIR SITE_DIR
# The npm packages come from web/package-lock.json (`npm ci`), again only when the lock
# file is newer than what is installed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
core="$1"
site="$2"
if [ ! -f "$repo/web/node_modules/.package-lock.json" ] ||
  [ "$repo/web/package-lock.json" -nt "$repo/web/node_modules/.package-lock.json" ]; then
  (cd "$repo/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
node "$repo/web/build.mjs" --core "$core" --out "$site"
