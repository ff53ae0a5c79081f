#!/usr/bin/env bash
# A blind user's run with a real screen reader: Orca, its speech read back
# from its debug log (speech-dispatcher's sound goes nowhere), on its own X
# display, session bus and accessibility bus. Checks that menus, results,
# states, the rate's unit and the prompts are spoken, that a number is read
# whole, that one application shows on a GNOME desktop, and that no question
# over the bus freezes the program. Skips (77) saying why where Orca cannot run.
#   screen_reader.sh KIBORA ATSPI_PROBE
set -euo pipefail
kibora=$1
probe=$2
skip() {
  echo "screen reader: SKIPPED: $*"
  exit 77
}
# Debian's own Python, which has the bindings (another one may come first on PATH).
py=/usr/bin/python3
for tool in orca xvfb-run dbus-run-session openbox xdotool xprop $py; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
"$py" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
launcher=
for f in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$f" ] && launcher=$f && break
done
[ -n "$launcher" ] || skip "at-spi-bus-launcher is not installed"

if [ -z "${KIBORA_SR_INNER:-}" ]; then
  # Its own process namespace: Orca looks for other Orcas of its user among
  # the processes it can see, and here it sees only the run's own, so the
  # user's own screen reader and other runs of this test are never touched
  # (nor is Orca ever told to replace one). Everything in it ends with the run.
  # (A shell is the namespace's first process: xvfb-run there would never
  # hear its server's ready signal, which the first process does not get.)
  isolate=(unshare --pid --fork --mount-proc --kill-child)
  [ "$(id -u)" -eq 0 ] || isolate=(unshare --user --map-root-user --pid --fork --mount-proc --kill-child)
  isolate+=(bash -c '"$@"; exit $?' isolated)
  refused=$("${isolate[@]}" true 2>&1) || skip "no process namespace of its own here (unshare: ${refused:-refused})"
  # A private runtime folder before the bus starts, or the accessibility
  # socket would be shared with other runs. One run: a check that fails has
  # failed (only a focus event Orca dropped is tried again, below).
  work=$(mktemp -d)
  mkdir -p "$work/runtime" "$work/home" && chmod 700 "$work/runtime"
  status=0
  KIBORA_SR_INNER=1 KIBORA_SR_WORK=$work XDG_RUNTIME_DIR=$work/runtime HOME=$work/home \
    XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache \
    "${isolate[@]}" xvfb-run -a -n "$((100 + RANDOM % 4000))" -s "-screen 0 1280x1024x24 -dpi 96 -noreset" \
    dbus-run-session -- bash "$0" "$@" || status=$?
  rm -rf "$work"
  exit "$status"
fi

work=$KIBORA_SR_WORK
. "$(dirname "$0")/common.sh"
log=$work/orca.log
pids=()
finish() {
  local status=$?
  end_processes TERM "${pids[@]}"
  # For a developer reading why: Orca's whole log, kept where asked.
  [ -z "${KIBORA_SR_KEEP_LOG:-}" ] || cp "$log" "$KIBORA_SR_KEEP_LOG" || true
  # The speech server Orca started for itself would outlive the run.
  local speech=$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid
  local server
  server=$(cat "$speech" 2>/dev/null || true)
  # Only while the process is still that server: a number left behind may be another's by now.
  [ -z "$server" ] || [ "$(cat "/proc/$server/comm" 2>/dev/null)" != speech-dispatch ] || kill "$server" 2>/dev/null || true
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    echo "--- what Orca said:" >&2
    spoken 0 | tail -n 60 >&2 || true
    tail -n 20 "$work/kibora.log" >&2 2>/dev/null || true
  fi
}
trap finish EXIT
fail() {
  echo "screen reader: $1" >&2
  exit 1
}

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)
sleep 0.5
# Its speech server, with a voice that makes no sound (there is no sound
# device): Orca's log says what was spoken.
command -v speech-dispatcher >/dev/null || skip "speech-dispatcher is not installed"
[ -x /usr/lib/speech-dispatcher-modules/sd_generic ] || skip "speech-dispatcher's generic module is not installed"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules"
printf 'AddModule "nowhere" "sd_generic" "nowhere.conf"\nDefaultModule nowhere\nAudioOutputMethod "alsa"\n' \
  >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
printf 'GenericExecuteSynth "true"\nAddVoice "en" "MALE1" "none"\nAddVoice "ja" "MALE1" "none"\n' \
  >"$XDG_CONFIG_HOME/speech-dispatcher/modules/nowhere.conf"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
# Its log written as it speaks: to a file Orca would keep the last words in a
# buffer until it says more, and a check would wait for what was long said.
"$py" "$(dirname "$0")/terminal_log.py" "$log" orca --debug-file={tty} >"$work/orca.out" 2>&1 &
pids+=($!)
for _ in $(seq 200); do grep -aq "SPEECH OUTPUT: 'Screen reader on" "$log" 2>/dev/null && break; sleep 0.1; done
grep -aq "SPEECH OUTPUT: 'Screen reader on" "$log" 2>/dev/null || skip "Orca did not start: $(tail -n 3 "$work/orca.out")"

# What Orca has spoken since line $1 of its log, an utterance a line.
spoken() {
  tail -n +"$(($1 + 1))" "$log" | grep -a "SPEECH OUTPUT:" | sed "s/.*SPEECH OUTPUT: '\(.*\)' *{'established.*/\1/"
}
mark() { wc -l <"$log"; }
# Keys as the keyboard sends them, then waits until Orca says something that
# holds the text (fixed string) or gives up after 20 s (a window made for the
# first time floods it with events); with no keys, what it said since the
# last keys (or the start) counts.
says() {
  local what=$1 text=$2
  shift 2
  [ $# -eq 0 ] || { from=$(mark); xdotool key --delay 120 "$@"; }
  for _ in $(seq 200); do
    spoken "$from" | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  echo "--- said after $*:" >&2
  spoken "$from" >&2
  fail "$what: Orca did not say \"$text\""
}

# A control reached with the keyboard: Orca says its name, text and
# description. Orca drops a focus event that a newer event overtakes while it
# is busy; a user then hears nothing and moves away and back, and so do the
# retry keys here (three tries, 7 s each), but only where Orca's log shows it
# dropped one: anything else unheard is a fault of the program.
says_focus() {
  local what=$1 text=$2 keys=$3 retry=$4
  for try in 1 2 3; do
    # No keys: what was said since the last ones counts.
    # shellcheck disable=SC2086 # the keys are words
    [ -z "$keys" ] || { from=$(mark); xdotool key --delay 150 $keys; }
    for _ in $(seq 70); do
      if spoken "$from" | grep -qF -- "$text"; then
        [ "$try" -eq 1 ] || echo "screen reader: $what heard after $((try - 1)) retry(s) for a focus event Orca dropped"
        return 0
      fi
      sleep 0.1
    done
    dropped_focus "$from" || break
    keys=$retry
  done
  echo "--- said after ${keys:-nothing}:" >&2
  spoken "$from" >&2
  fail "$what: Orca did not say \"$text\""
}

# Whether Orca dropped a focus event since line $1 of its log: one overtaken
# by a newer event ("obsoleted by"), or one it ignored (the line after it).
dropped_focus() {
  tail -n +"$(($1 + 1))" "$log" | grep -a -A2 "EVENT MANAGER: object:state-changed:focused for" |
    grep -aq "state-changed:focused for .* obsoleted by\|EVENT.MANAGER: Ignoring"
}

# What Orca said since the last keys holds grep's pattern (the arguments
# after the first two) $1 times, or the check $2 fails, showing what was said.
heard_times() {
  local times=$1 what=$2
  shift 2
  [ "$(spoken "$from" | grep -o "$@" | wc -l)" -eq "$times" ] || {
    spoken "$from" >&2
    fail "$what"
  }
}

# What Orca said with the text since the last keys is not cut short: nothing
# interrupts it for 3 s (no key is sent meanwhile).
not_cut() {
  local what=$1 text=$2 at
  sleep 3
  at=$(tail -n +"$((from + 1))" "$log" | grep -an "SPEECH OUTPUT:" | grep -aF -- "$text" | tail -n1 | cut -d: -f1)
  [ -n "$at" ] || fail "$what: Orca did not say \"$text\""
  if tail -n +"$((from + at + 1))" "$log" | grep -aq "Interrupting presentation"; then
    spoken "$((from + at - 1))" >&2
    fail "$what: \"$text\" was cut short"
  fi
}

# A first run, on a GNOME desktop (whose GTK theme would bring a second bridge).
from=$(mark)
XDG_CURRENT_DESKTOP=GNOME "$kibora" >"$work/kibora.log" 2>&1 &
pids+=($!)
says "the first run's window" "相場設定"
# The box that has the keyboard, with the window's prompt (left and come back
# to, so that a slow start cannot race the window's own focus event).
says_focus "the rate box's unit" "相場（1ドルあたり円）" "Tab shift+Tab" "Tab shift+Tab"
says "the first run's prompt" "相場を設定します。"
says_focus "the main window's rate line" "現在の相場は1ドル=110円です。" "1 1 0 Return" "Tab shift+Tab"
says "the conversion's result" "90.9090909090909ドル" 1 0 0 0 0 Return
says "the round's result" "91ドル、四捨五入" ctrl+g
says_focus "the result box's state" "四捨五入済み" "Tab" "shift+Tab Tab"
says_focus "the whole amount" "10000" "shift+Tab" "Tab shift+Tab"
from=$(mark)
xdotool key Right
sleep 1
heard_times 0 "the amount was read as 1000" -x "1000"
says "the conversion again" "90.9090909090909ドル" Return
says "the cut's result" "90ドル、切り捨て" ctrl+r
# Enter held: the result is heard at the end, and conversions that change
# nothing tell the screen reader of nothing (each told of three descriptions).
from=$(mark)
xdotool key --repeat 30 --delay 33 Return
says "the result after Enter held" "90.9090909090909ドル"
sleep 1
told=$(tail -n +"$((from + 1))" "$log" | grep -ac "EVENT MANAGER: object:property-change:accessible-description for" || true)
[ "$told" -le 4 ] || fail "30 conversions told of $told description changes"
# Behind, Orca reads the newest result, never one gone by then (read as an
# empty notification).
heard_times 0 "Enter held: an empty notification was read" -x "notification\.\?"
says "a menu's items" "単位変更(I)" alt+t Down
# Unticked, the memory item says so: Orca 48 by itself, Orca 43 (told by Qt
# 6.4 of a plain menu item) by the program's word.
says "the memory item, unticked" $'オフ\nnot checked' Down
xdotool key Escape Escape
sleep 0.5
says "the rate window" "相場変更" ctrl+b
says_focus "the rate box in it, with the last change" "前回相場変更時は" "" "Tab shift+Tab"
# Its rate once, with the box: the filling of the window is not read out as typed.
sleep 1
heard_times 1 "the rate window's rate heard more than once" -E '^110( selected\.?)?$'
says_focus "the rate box in it" "相場（1ドルあたり円）" "Tab shift+Tab" "Tab shift+Tab"
says_focus "the rate window's indicator" "2.00円の円安ドル高" "ctrl+a 1 1 2" "BackSpace 2"
# Only the one the user stopped at, not those on the way (109.00, 99.00).
sleep 1
heard_times 1 "more than one indicator heard while typing" "円の円"
# (Each key that moves the focus is let be spoken before the next acts: an
# event that comes while Orca reads a focus may be dropped.)
xdotool key --delay 150 Tab Tab Tab
sleep 1
says "the slider, with its unit and the indicator" "112.01円、2.01円の円安ドル高" Right
xdotool key --delay 150 Tab Tab Tab Tab Tab Tab
sleep 1
says "a recall's rate" "0円" space
# A message box is read whole, and once.
xdotool key --delay 150 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
sleep 1
says "the ceiling's box" "1ドル=320円までしか計算できません。" ctrl+a 4 0 0
sleep 3
heard_times 1 "the ceiling's box was read more than once" -F "1ドル=320円までしか計算できません。"
says "the rate box again, once the box is closed" "相場（1ドルあたり円）" Return
# The main window comes back, saying nothing it said before (a notification
# still there from the menu's "オフ" was read again).
says "the main window, back" "金額" Escape
sleep 1
heard_times 0 "the main window, back, said again what it had said" "^notification"
# The memory switch changes both boxes: heard, either way.
says "the memory switched on" "自動金額記憶オン、" ctrl+j
says "the memory switched off" "自動金額記憶オフ、空、空" ctrl+j
xdotool key 1 0 0 0 0
says_focus "the keypad's prompt" "円の金額を入力" "ctrl+s" "Tab shift+Tab"
says "the keypad's digits" "100005" 5
sleep 1
heard_times 1 "the keypad's amount heard more than once" "100005"
says "the keypad's ← key" "10000" BackSpace
# Back past 四捨五入, 切り捨て and ← (the main window has converted: cut and round are on).
xdotool key --delay 150 shift+Tab shift+Tab shift+Tab shift+Tab
sleep 1
says "the keypad's AC" "空" space

# Questions over the bus, and one application.
timeout 60 "$py" "$probe" >"$work/probe.log" 2>&1 || { cat "$work/probe.log" >&2; fail "the bus questions"; }
cat "$work/probe.log"

# A conversion with no rate stored (another copy took it away): the error is
# read, and then the rate window's prompt, whole.
xdotool windowactivate --sync "$(wait_window キボラ)"
sleep 1
xdotool key --delay 150 1 0 0
sed -i '/^Ensoba=/d' "$XDG_CONFIG_HOME/Kibora/Kibora.conf"
says "the no-rate box" "相場を設定してください。" Return
says "the prompt after the no-rate box" "相場を設定します。" Return
not_cut "the prompt after the no-rate box" "相場を設定します。"
echo "screen reader: passed"
