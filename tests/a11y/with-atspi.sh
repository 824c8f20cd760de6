#!/usr/bin/env bash
# Runs a command with a private session D-Bus and the accessibility bus on it, under
# with-wm.sh's private X server and window manager, so that Qt's AT-SPI bridge serves the
# program's tree to a client such as pyatspi. Usage: with-atspi.sh COMMAND [ARGS...].
# Needs dbus-run-session (dbus-daemon) and at-spi2-core besides what with-wm.sh needs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${BYTEBENCH_ATSPI_INNER:-}" ]; then
  command -v dbus-run-session > /dev/null || {
    echo "with-atspi.sh: dbus-run-session is not installed" >&2
    exit 1
  }
  export BYTEBENCH_ATSPI_INNER=1
  exec "$here/../desktop/with-wm.sh" dbus-run-session -- "$0" "$@"
fi

# Inside the session: a fresh home, so no user's settings or recovery files are read.
work=$(mktemp -d)
trap 'kill ${launcher_pid:-} 2> /dev/null; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Qt serves its tree only when asked to or when the bus says a reader runs.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0

/usr/libexec/at-spi-bus-launcher --launch-immediately > "$work/launcher.log" 2>&1 &
launcher_pid=$!
for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress > /dev/null 2>&1; then
    break
  fi
  sleep 0.05
done

set +e
"$@"
rc=$?
set -e
exit $rc
