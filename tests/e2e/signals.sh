#!/usr/bin/env bash
# The desktop's logout (SIGTERM, SIGHUP) and Ctrl+C (SIGINT) end the real
# program as closing it does: the position saved, status 0, no temp file left;
# a signal that comes in the middle of a save waits for the save to finish.
#   signals.sh KIBORA STORE_TOOL
set -euo pipefail
kibora=$1
store_tool=$2
. "$(dirname "$0")/own_display.sh" "$@"

conf=$XDG_CONFIG_HOME/Kibora/Kibora.conf
fail() { echo "$1" >&2; exit 1; }

# Started with a rate and no position; the main window shown.
start() {
  printf '[Setting]\nEnsoba=100\n' >"$conf"
  start_copy kibora
  pid=$copy_pid
  main=$copy_main
}

# The program ended by itself within 5 s, with status 0, its position saved.
ended_well() {
  local status=0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$1: the program did not end"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: the program ended with status $status"
  grep -q '^Tp=' "$conf" && grep -q '^Lf=' "$conf" || fail "$1: the position was not saved: $(cat "$conf")"
  leftovers=$(find "$XDG_CONFIG_HOME/Kibora" -name '.Kibora.conf.*')
  [ -z "$leftovers" ] || fail "$1: temp files left: $leftovers"
}

for sig in TERM HUP INT; do
  start
  kill -s "$sig" "$pid"
  ended_well "SIG$sig at rest"
done

# In the middle of a save: another copy holds the lock, Ctrl+J's save waits
# for it; the signal comes, then the other copy lets go.
start
hold_store_lock "$store_tool"
focus_window "$main"
xdotool key ctrl+j
sleep 0.4
kill -s TERM "$pid"
sleep 0.4
kill -9 "$holder"
ended_well "SIGTERM during a save"
grep -qx 'Jidokin=1' "$conf" || fail "the save the signal came in did not finish: $(cat "$conf")"
# Ends within a second, status 0, with the saves' failures said on the console.
ended_at_once() {
  for _ in $(seq 10); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$1: still running a second later"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: status $status"
}

# A store at its size bound, so no save fits: OK's failure box is up when the
# logout comes. The program ends within a second all the same, the failures
# said on the console, nothing left waiting for a click; the next start says
# once that the logout's saves failed.
printf '[Setting]\nEnsoba=100\nPad=%s\n' "$(head -c 1048548 /dev/zero | tr '\0' x)" >"$conf"
before=$(sha256sum <"$conf")
"$kibora" >"$work/failing.log" 2>&1 &
pid=$!
pids+=("$pid")
focus_window "$(wait_window_of "$pid" 相場変更)"
xdotool type --delay 50 110
xdotool key Return
wait_window_of "$pid" エラー >/dev/null
kill -s TERM "$pid"
ended_at_once "SIGTERM with a store at its bound"
grep -q '設定を保存できませんでした' "$work/failing.log" || fail "the failed saves were not told on the console: $(cat "$work/failing.log")"
[ "$(sha256sum <"$conf")" = "$before" ] || fail "a refused save changed the store"
told_at_start() {
  "$kibora" >"$work/next.log" 2>&1 &
  pid=$!
  pids+=("$pid")
}
told_at_start
wait_window_of "$pid" エラー >/dev/null
kill -s TERM "$pid"
ended_at_once "SIGTERM with the start's box up"
[ ! -e "$XDG_CONFIG_HOME/Kibora/Kibora.unsaved" ] || fail "the failed logout's note is still there: $(ls -la "$XDG_CONFIG_HOME/Kibora")"
# Told once: the start after that has no box, its rate window comes up.
told_at_start
wait_window_of "$pid" 相場変更 >/dev/null
if xdotool search --all --pid "$pid" --name "^エラー\$" >/dev/null 2>&1; then cat "$work/next.log" >&2; fail "the failed logout was told twice"; fi
kill -s TERM "$pid"
ended_at_once "SIGTERM at rest"
rm -f "$conf"
echo "e2e signals: passed"
