#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from its SVG, after the SVG changed.
# The PNGs are committed, so building needs no SVG renderer; this needs rsvg-convert
# (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources/desktop/icons"
name=org.bytebench.Bytebench
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$name.svg" -o "${size}x${size}/$name.png"
done
