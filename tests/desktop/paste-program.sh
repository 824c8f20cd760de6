#!/usr/bin/env bash
# The program as a user starts it, on an X server where nothing was ever copied: text is
# typed, Ctrl+V pressed and the program must live on. Assemble, with its save dialog
# cancelled, leaves the text in no file, so quitting asks about it. A second start in
# the same X session must come up and quit cleanly too. The main window's title must be
# exactly "Untitled", and the save dialog must leave no settings file of Qt's own.
# Usage (under with-wm.sh): paste-program.sh PATH-TO-BYTEBENCH
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'kill "${pid:-}" 2> /dev/null; rm -rf "$work"' EXIT
cd "$work"
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" HOME="$work"

fail() {
  echo "paste-program: $*" >&2
  exit 1
}

# Starts the program and waits for its main window; sets pid and win.
start() {
  "$program" > "$work/run$1.log" 2>&1 &
  pid=$!
  win=$(timeout 20 xdotool search --sync --pid "$pid" --name '^Untitled$' | head -n1)
  [ -n "$win" ] || fail "run $1: no main window"
  xdotool windowactivate --sync "$win" || fail "run $1: window not activated"
  sleep 0.5
}

alive_for() {
  for _ in $(seq "$1"); do
    sleep 1
    kill -0 "$pid" 2> /dev/null || fail "$2: the program died ($(cat "$work"/run*.log))"
  done
}

# Quit through File, Exit; answer the question about unsaved text when one comes.
quit() {
  xdotool key --clearmodifiers alt+f
  sleep 0.3
  xdotool key x
  if [ "$1" = ask ]; then
    box=$(timeout 10 xdotool search --sync --pid "$pid" --name '^Warning$' | head -n1)
    [ -n "$box" ] || fail "quitting asked nothing about the unsaved text"
    xdotool windowactivate --sync "$box"
    sleep 0.5
    xdotool key --clearmodifiers alt+n
  fi
  for _ in $(seq 100); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2> /dev/null && fail "the program did not quit"
  wait "$pid"
  rc=$?
  [ "$rc" -eq 0 ] || fail "the program ended with $rc"
}

start 1
xdotool type --delay 30 'MOV AL,5'
xdotool key --clearmodifiers ctrl+v
alive_for 5 "after Ctrl+V"
xdotool key --clearmodifiers alt+a
dialog=$(timeout 10 xdotool search --sync --pid "$pid" --name '^Save Source FIle$' | head -n1)
[ -n "$dialog" ] || fail "Assemble did not offer to save the untitled text"
xdotool windowactivate --sync "$dialog"
sleep 0.5 # keys sent at the moment focus moves may land in the window it left
xdotool key --clearmodifiers Escape
sleep 0.5
quit ask
ls "$work"/*.INI > /dev/null 2>&1 || fail "no settings written at exit"

start 2
alive_for 3 "second start"
quit none
found=$(find "$work" -name 'QtProject*')
[ -z "$found" ] || fail "Qt wrote a settings file of its own: $found"
echo "paste-program: both runs lived and quit cleanly"
