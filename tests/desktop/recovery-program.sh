#!/usr/bin/env bash
# The program as a user runs it, killed with SIGKILL while it holds unsaved text. Text
# typed into a named file, a pause, then a second workbench started alongside: it must
# not offer the first one's copy while the first still runs. The first is killed; the
# next start offers the text, Restore puts it back, and Save writes it byte for byte
# (a Latin-1 byte and CR LF breaks included). Then untitled text typed without a pause
# and killed at once: what comes back is what was typed, less at most the last few
# seconds. Last, Discard: the copy goes and nothing more is asked.
# Usage (under with-wm.sh): recovery-program.sh PATH-TO-BYTEBENCH
# With SHOTS set to a folder, pictures of the screen at the restore question go there.
set -uo pipefail
program=$1
work=$(mktemp -d)
pids=
trap 'for p in $pids; do kill -9 "$p" 2> /dev/null; done; rm -rf "$work"' EXIT
cd "$work"
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
copies="$XDG_STATE_HOME/bytebench/recovery"
runs=0

fail() {
  echo "recovery-program: $*" >&2
  for log in "$work"/run*.log; do
    [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

# find_window SECONDS NAME: the first window of the running program whose name matches
# NAME (a pattern), or nothing once SECONDS have passed. It asks again and again rather
# than with --sync: a window that closes while xdotool reads the tree (a message box
# going) makes that one search fail with BadWindow, and a failed --sync search gives up.
find_window() {
  local until=$((SECONDS + $1)) found
  while :; do
    found=$(xdotool search --all --pid "$pid" --name "$2" 2> /dev/null | head -n1)
    if [ -n "$found" ] || [ "$SECONDS" -ge "$until" ]; then
      printf '%s' "$found"
      return
    fi
    sleep 0.2
  done
}

# start TITLE [ARGS...]: starts the program and waits for its main window to be titled
# TITLE (a pattern); sets pid and win.
start() {
  local title=$1
  shift
  runs=$((runs + 1))
  "$program" "$@" > "$work/run$runs.log" 2>&1 &
  pid=$!
  pids="$pids $pid"
  win=$(find_window 20 "^$title\$")
  [ -n "$win" ] || fail "run $runs: no main window titled $title"
}

focus() {
  xdotool windowactivate --sync "$1" || fail "window $1 not activated"
  sleep 0.5 # keys sent at the moment focus moves may land in the window it left
}

# The restore question of the running program, or nothing within $1 seconds.
restore_question() {
  find_window "$1" '^Confirm$'
}

count_copies() {
  find "$copies" -name '*.recovery' 2> /dev/null | wc -l
}

kill_hard() {
  kill -9 "$1"
  wait "$1" 2> /dev/null
}

# Quit through File, Exit, nothing unsaved: no question, exit code 0.
quit_clean() {
  focus "$win"
  xdotool key --clearmodifiers alt+f
  sleep 0.3
  xdotool key x
  for _ in $(seq 100); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2> /dev/null && fail "run $runs did not quit (something asked?)"
  wait "$pid"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "run $runs ended with $rc"
}

# wait_for_file PATH BYTES-FILE: PATH comes to hold what BYTES-FILE holds.
wait_for_file() {
  for _ in $(seq 50); do
    cmp -s "$1" "$2" && return 0
    sleep 0.1
  done
  fail "$1 holds $(od -c "$1" 2> /dev/null | head -n 5), not $(od -c "$2" | head -n 5)"
}

# 1. A named file, edited; a pause longer than the copy's.
printf 'MOV AL,1\r\n; caf\351\r\nEND' > prog.asm
start "$work/prog.asm" "$work/prog.asm"
first=$pid
focus "$win"
xdotool key --clearmodifiers ctrl+End Return
xdotool type --delay 30 'INC AL'
sleep 4
[ "$(count_copies)" -eq 1 ] || fail "no recovery copy 4 s after typing"

# 2. A second workbench while the first runs: nothing offered; it quits cleanly, and the
# first one's copy stays.
start Untitled
[ -z "$(restore_question 3)" ] || fail "a copy whose workbench still runs was offered"
quit_clean
[ "$(count_copies)" -eq 1 ] || fail "the second workbench took the first one's copy"

# 3. The first is killed; the next start offers its text.
kill_hard "$first"
start Untitled
box=$(restore_question 20)
[ -n "$box" ] || fail "the text of the killed workbench was not offered"
[ -n "${SHOTS:-}" ] && import -window root "$SHOTS/restore-question.png"
focus "$box"
xdotool key --clearmodifiers alt+r
restored=$(find_window 10 "^$work/prog.asm\$")
[ -n "$restored" ] || fail "Restore did not name the document after its file"
focus "$win"
xdotool key --clearmodifiers ctrl+s
printf 'MOV AL,1\r\n; caf\351\r\nEND\r\nINC AL' > expected
wait_for_file prog.asm expected
[ "$(count_copies)" -eq 0 ] || fail "copies left after the restored text was saved"
quit_clean

# 4. Untitled text typed without a pause, killed at once. (The settings file would have
# the next start open prog.asm again, the last work: without it the start is untitled.)
rm -f "$work/bytebench.INI"
start Untitled
[ -z "$(restore_question 2)" ] || fail "a copy was offered again"
focus "$win"
typed='MOV BL,2 ; typed without a pause, for a good eight seconds'
began=$(date +%s%N)
xdotool type --delay 300 "$typed"
kill_hard "$pid"
took=$(( ($(date +%s%N) - began) / 1000000 ))
start Untitled
box=$(restore_question 20)
[ -n "$box" ] || fail "the untitled text was not offered"
focus "$box"
xdotool key --clearmodifiers alt+r
focus "$win"
xdotool key --clearmodifiers ctrl+s
dialog=$(find_window 10 '^Save Source FIle$')
[ -n "$dialog" ] || fail "Save of the restored untitled text offered no save dialog"
focus "$dialog"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$work/typed.asm"
xdotool key --clearmodifiers Return
for _ in $(seq 50); do
  [ -s typed.asm ] && break
  sleep 0.1
done
got=$(cat typed.asm 2> /dev/null)
# Typed for about 8 s; a copy is made at least every 5 s while typing goes on.
[ "${#got}" -ge 20 ] || fail "only '$got' came back of '$typed'"
[ "${typed#"$got"}" != "$typed" ] || fail "'$got' is not how '$typed' began"
echo "recovery-program: ${#got} of ${#typed} characters typed without a pause for $took ms came back"

# 5. Discard: the copy goes, and the document is empty and untitled.
focus "$win"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 30 ' ; more'
sleep 4
kill_hard "$pid"
start Untitled
box=$(restore_question 20)
[ -n "$box" ] || fail "the text was not offered before Discard"
focus "$box"
xdotool key --clearmodifiers alt+d
sleep 0.5
[ "$(count_copies)" -eq 0 ] || fail "Discard left the copy"
quit_clean
[ -z "$(find "$copies" -type f 2> /dev/null)" ] || fail "files left in $copies: $(ls -a "$copies")"
echo "recovery-program: restored after kill -9, not offered while its owner ran, discarded on request"
