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
stop_session() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2> /dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2> /dev/null || true
  wait 2> /dev/null || true
  wm_pid=
  x_pid=
}
cleanup() {
  stop_session
  rm -rf "$workdir"
}
trap cleanup EXIT

# Starts a server and the window manager on it; fails unless the window manager owns the
# screen within ten seconds. On a busy machine a window manager now and then cannot
# open a display that was just announced, and a test run without one would check nothing.
start_session() {
  rm -f "$workdir/display"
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
    return 1
  fi
  export DISPLAY=":$(head -n1 "$workdir/display")"
  export QT_QPA_PLATFORM=xcb

  openbox --sm-disable > "$workdir/openbox.log" 2>&1 &
  wm_pid=$!
  # The window manager is ready once it owns the WM_S0 selection (it sets _NET_SUPPORTING_WM_CHECK).
  for _ in $(seq 200); do
    kill -0 "$wm_pid" 2> /dev/null || break
    if xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; then return 0; fi
    sleep 0.05
  done
  echo "with-wm.sh: the window manager did not come up on $DISPLAY" >&2
  cat "$workdir/openbox.log" >&2
  return 1
}

started=
for _ in 1 2 3; do
  if start_session; then
    started=1
    break
  fi
  stop_session
done
[ -n "$started" ] || exit 1

set +e
"$@"
rc=$?
set -e
exit $rc
