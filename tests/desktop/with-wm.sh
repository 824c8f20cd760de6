#!/usr/bin/env bash
# Runs a command on a private X server with a real window manager, so that window frames,
# stacking, focus and the clipboard behave as on a desktop (the offscreen platform has none
# of these). Usage: with-wm.sh COMMAND [ARGS...]; the command's exit code is returned.
# Needs Xvfb and openbox (scripts/install-deps.sh installs both).
set -euo pipefail

for tool in Xvfb openbox; do
  if ! command -v "$tool" > /dev/null; then
    echo "with-wm.sh: $tool is not installed" >&2
    exit 1
  fi
done

workdir=$(mktemp -d)
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2> /dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2> /dev/null || true
  wait 2> /dev/null || true
  rm -rf "$workdir"
}
trap cleanup EXIT

# -displayfd lets the server pick a free display number, so parallel tests never collide.
exec 3> "$workdir/display"
Xvfb -displayfd 3 -screen 0 "${WM_SCREEN:-1280x1024x24}" -nolisten tcp > "$workdir/xvfb.log" 2>&1 &
x_pid=$!
for _ in $(seq 100); do
  [ -s "$workdir/display" ] && break
  sleep 0.05
done
exec 3>&-
if [ ! -s "$workdir/display" ]; then
  echo "with-wm.sh: Xvfb did not start" >&2
  cat "$workdir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$workdir/display")"
export QT_QPA_PLATFORM=xcb

openbox --sm-disable > "$workdir/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is ready once it owns the WM_S0 selection (it sets _NET_SUPPORTING_WM_CHECK).
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; then break; fi
  sleep 0.05
done

set +e
"$@"
rc=$?
set -e
exit $rc
