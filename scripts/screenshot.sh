#!/usr/bin/env bash
# Takes the README's picture of the workbench from the real program: on a private X
# server with openbox (tests/desktop/with-wm.sh), a first start in a scratch folder (no
# settings file, so every window at its first-run place) opens a copy of
# examples/traffic_lights.asm, assembles it, shows the traffic lights and steps three
# times; the screen is then cut to the windows and kept with few colours, so the PNG
# stays small.
#
#   scripts/screenshot.sh [BUILD_DIR] [OUT.png]      default: build docs/workbench.png
#
# Needs the built workbench (BUILD_DIR/src/app/bytebench), Xvfb, openbox, xdotool and
# ImageMagick (import, convert, identify). Look at the picture before committing it.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
out=$(realpath -m "${2:-$here/docs/workbench.png}")
program=$build/src/app/bytebench
if [ ! -x "$program" ]; then
  echo "screenshot: $program not found; build the bytebench target first" >&2
  exit 1
fi
for tool in xdotool import convert identify; do
  if ! command -v "$tool" > /dev/null; then
    echo "screenshot: $tool is not installed" >&2
    exit 1
  fi
done
if [ -z "${SCREENSHOT_ON_SERVER:-}" ]; then
  SCREENSHOT_ON_SERVER=1 WM_SCREEN=1024x768x24 exec "$here/tests/desktop/with-wm.sh" "$0" "$build" "$out"
fi

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2> /dev/null; rm -rf "$work"' EXIT
cd "$work"
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
cp "$here/examples/traffic_lights.asm" .

# window NAME: the program's first window whose name matches NAME, within 20 s.
window() {
  local found
  for _ in $(seq 100); do
    found=$(xdotool search --all --pid "$pid" --name "$1" 2> /dev/null | head -n1)
    if [ -n "$found" ]; then
      printf '%s' "$found"
      return
    fi
    sleep 0.2
  done
  echo "screenshot: no window named $1" >&2
  exit 1
}
press() { # press KEYS...: each to the main window, a moment apart
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.6
  done
}

"$program" traffic_lights.asm > "$work/run.log" 2>&1 &
pid=$!
main=$(window 'traffic_lights')
xdotool windowactivate --sync "$main"
sleep 1
press alt+a # Assemble
if ! xdotool search --onlyvisible --pid "$pid" --name '^Traffic Lights' > /dev/null 2>&1; then
  press alt+v t # View > Traffic Lights
fi
xdotool windowactivate --sync "$main"
sleep 0.5
press alt+p alt+p alt+p # Step: MOV AL,30; OUT 01; MOV AL,50
sleep 1

import -window root "$work/screen.png"
# Cut to the windows: the screen around them is black (openbox draws no background).
convert "$work/screen.png" -bordercolor black -border 1 -trim +repage -colors 64 "PNG8:$out"
echo "screenshot: $out ($(identify -format '%wx%h' "$out"), $(stat -c %s "$out") bytes)"
