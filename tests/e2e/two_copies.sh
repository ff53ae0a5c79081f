#!/usr/bin/env bash
# Two real copies on one store. Copy A fails to save a rate while the lock is
# held (its rate window stays open); copy B then saves its own; A's later
# saves never bring A's rate back.
#   two_copies.sh KIBORA STORE_TOOL
set -euo pipefail
kibora=$1
store_tool=$2
. "$(dirname "$0")/own_display.sh" "$@"

conf=$XDG_CONFIG_HOME/Kibora/Kibora.conf
printf '[Setting]\nEnsoba=100\nTp=1000\nLf=1000\n' >"$conf"
rate_is() {
  grep -qx "Ensoba=$1" "$conf" || { echo "$2: the store holds $(grep Ensoba "$conf"), not $1" >&2; exit 1; }
}

start_copy a
a=$copy_pid
main_a=$copy_main

# Another copy stopped in the middle of a save.
hold_store_lock "$store_tool"

focus_window "$main_a"
xdotool key ctrl+b
focus_window "$(wait_window_of "$a" 相場変更)"
xdotool type --delay 30 111
xdotool key Return
focus_window "$(wait_window_of "$a" エラー)"
kill -9 "$holder"
xdotool key Return
# Not saved: the rate window stays with what was typed; Esc leaves the stored rate.
focus_window "$(wait_window_of "$a" 相場変更)"
rate_is 100 "after A's failed save"
xdotool key Escape
wait_window_of "$a" キボラ >/dev/null
rate_is 100 "after A's failed save and Cancel"

"$kibora" >"$work/b.log" 2>&1 &
b=$!
pids+=("$b")
focus_window "$(wait_window_of "$b" 相場変更)"
xdotool type --delay 30 122
xdotool key Return
main_b=$(wait_window_of "$b" キボラ)
rate_is 122 "after B's save"

# A saves again (its position and unit, on closing): 111 stays dead.
focus_window "$main_a"
xdotool key ctrl+e
for _ in $(seq 100); do kill -0 "$a" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$a" 2>/dev/null || { echo "copy A did not end on Ctrl+E" >&2; exit 1; }
rate_is 122 "after A closed"
focus_window "$main_b"
xdotool key ctrl+e
for _ in $(seq 100); do kill -0 "$b" 2>/dev/null || break; sleep 0.1; done
rate_is 122 "after B closed"
echo "e2e two copies: passed"
