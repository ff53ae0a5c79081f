#!/usr/bin/env bash
# The program in a Wayland session, on a headless weston:
#   with XWayland it runs on X11, where its own placement holds (the rate window
#   opens centred, not where the compositor would put it), and the menu keys work
#   though no window is ever given the focus;
#   without XWayland it runs natively, prints nothing, and tst_wayland checks
#   natively that it places nothing and keeps the stored position.
#   wayland.sh KIBORA TST_WAYLAND
# Exits 77 (skipped) with the reason where the compositor cannot start.
set -uo pipefail
kibora=$1
native_test=$2

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; [ -f "$work/out.log" ] && cat "$work/out.log" >&2; exit 1; }
for tool in weston Xwayland xdotool xwininfo; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (Debian: weston, xwayland, xdotool, x11-utils)"
done
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] \
  || ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 \
  || skip "Qt's Wayland plugin is not installed (Debian: qt6-wayland)"

work=$(mktemp -d)
pids=()
. "$(dirname "$0")/common.sh"
trap 'end_processes TERM "${pids[@]}"; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
socket=kibora-wayland

start_weston() { # extra weston options
  weston --backend=headless-backend.so --socket=$socket --width=1280 --height=1024 --idle-time=0 "$@" \
    >"$work/weston.log" 2>&1 &
  weston_pid=$!
  pids+=("$weston_pid")
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && return 0; sleep 0.05; done
  skip "weston did not start: $(tail -n 3 "$work/weston.log" | tr '\n' ' ')"
}
stop_weston() { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; rm -f "$XDG_RUNTIME_DIR/$socket"*; }
platform_of() { # pid: the Qt platform plugin the process loaded
  grep -oE 'libq(xcb|wayland-[a-z]+)\.so' "/proc/$1/maps" 2>/dev/null | head -n1
}

# 1. With XWayland: the X11 platform, and the rate window centred by the program.
start_weston --xwayland
display=
for _ in $(seq 100); do
  display=$(grep -oE 'xserver listening on display :[0-9]+' "$work/weston.log" | grep -oE ':[0-9]+$')
  [ -n "$display" ] && break
  sleep 0.05
done
[ -n "$display" ] || skip "weston started no XWayland: $(tail -n 3 "$work/weston.log" | tr '\n' ' ')"
WAYLAND_DISPLAY=$socket DISPLAY=$display "$kibora" >"$work/out.log" 2>&1 &
kibora_pid=$!
pids+=("$kibora_pid")
id=
for _ in $(seq 100); do
  id=$(DISPLAY=$display xdotool search --onlyvisible --name '^相場設定$' 2>/dev/null | head -n1)
  [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] || fail "no rate window on XWayland"
[ "$(platform_of "$kibora_pid")" = libqxcb.so ] || fail "with XWayland it runs on $(platform_of "$kibora_pid")"
centred() {
  local geometry
  geometry=$(DISPLAY=$display xwininfo -id "$id")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  w=$(awk '/Width:/ {print $2}' <<<"$geometry")
  h=$(awk '/Height:/ {print $2}' <<<"$geometry")
  # The compositor draws a frame the program cannot measure: allow its thickness.
  dx=$(( x + w / 2 - 640 )); dy=$(( y + h / 2 - 512 ))
  [ "${dx#-}" -le 20 ] && [ "${dy#-}" -le 30 ]
}
for _ in $(seq 30); do centred && break; sleep 0.1; done
centred || fail "rate window at $x,$y (${w}x$h) is not centred on 1280x1024"
# A headless weston has no seat: it never gives any window the focus, so Qt
# never thinks one active, while the X server still hands the keys to the
# window under the pointer (it rests at the middle: moving it would crash this
# XWayland, which has no pointer to move). The menu keys must work all the same.
DISPLAY=$display xdotool type --delay 40 110
DISPLAY=$display xdotool key Return
for _ in $(seq 50); do DISPLAY=$display xdotool search --onlyvisible --name '^キボラ$' >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display xdotool search --onlyvisible --name '^キボラ$' >/dev/null 2>&1 || fail "OK with 110 typed showed no main window"
sleep 1 # as a user would: at first Qt may still think the rate window active
DISPLAY=$display xdotool type --delay 40 220
DISPLAY=$display xdotool key ctrl+b
for _ in $(seq 50); do DISPLAY=$display xdotool search --onlyvisible --name '^相場変更$' >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display xdotool search --onlyvisible --name '^相場変更$' >/dev/null 2>&1 || fail "Ctrl+B in the main window opened no rate window"
kill "$kibora_pid"; wait "$kibora_pid" 2>/dev/null
stop_weston
echo "XWayland: runs on X11, rate window centred at $x,$y, menu keys work unfocused"

# 2. Without XWayland: natively, silently, and placing nothing.
start_weston
WAYLAND_DISPLAY=$socket "$kibora" >"$work/out.log" 2>&1 &
kibora_pid=$!
pids+=("$kibora_pid")
sleep 2
kill -0 "$kibora_pid" 2>/dev/null || fail "the program ended on native Wayland"
[ "$(platform_of "$kibora_pid")" = libqwayland-generic.so ] || fail "without XWayland it runs on $(platform_of "$kibora_pid")"
[ ! -s "$work/out.log" ] || fail "the program printed on native Wayland"
kill "$kibora_pid"; wait "$kibora_pid" 2>/dev/null
# Under the sanitizers the graphics driver's buffers would count as leaks: the
# driver is unloaded before the report, so they cannot be told apart by name.
# Leaks of the program's own code are looked for in every other test.
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$native_test" || fail "the native Wayland test failed"
stop_weston
echo "native Wayland: passed"
