#!/usr/bin/env bash
# A real compositor with its XWayland, for the program's windows to open in:
#   compositor.sh weston|mutter|kwin COMMAND [ARGS...]
# runs COMMAND on the compositor's XWayland (DISPLAY) with KIBORA_KEYS_DISPLAY
# naming the display whose keys reach the program through the compositor:
# weston runs nested in an X server of its own, whose keys go through weston's
# seat as a user's would; mutter and KWin run headless and set their XWayland's
# focus themselves. The run has a mount namespace of its own (a private
# /tmp/.X11-unix: XWayland takes the lowest free display number), its own bus
# and runtime folder, and everything in it ends with it.
# Exits 77 (skipped), saying why, only where the compositor is not installed.
set -uo pipefail
name=$1
shift
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIPPED: $*"; exit 77; }
fail() {
  echo "FAILED: $*" >&2
  [ -f "${KIBORA_COMPOSITOR_WORK:-}/compositor.log" ] && tail -n 20 "$KIBORA_COMPOSITOR_WORK/compositor.log" >&2
  exit 1
}

case ${KIBORA_COMPOSITOR_STAGE:-} in
'')
  case $name in
  weston) need=(weston weston-debug Xwayland Xvfb) packages="weston, xwayland, xvfb" ;;
  mutter) need=(mutter Xwayland) packages="mutter, xwayland" ;;
  kwin) need=(kwin_wayland Xwayland) packages="kwin-wayland, xwayland" ;;
  *) fail "no compositor called $name (weston, mutter or kwin)" ;;
  esac
  for tool in "${need[@]}" dbus-run-session xdotool xdpyinfo unshare; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (Debian: $packages, dbus, xdotool, x11-utils)"
  done
  isolate=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || isolate=(unshare --user --map-root-user --mount --propagation private)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/runtime" "$work/home" && chmod 700 "$work/runtime"
  KIBORA_COMPOSITOR_STAGE=mount KIBORA_COMPOSITOR_WORK=$work XDG_RUNTIME_DIR=$work/runtime HOME=$work/home \
    XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache \
    "${isolate[@]}" bash "$0" "$name" "$@"
  exit $?
  ;;
mount)
  # The socket folder of this run alone; the lock files in /tmp stay shared,
  # so two runs never pick the same number.
  [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix 2>/dev/null
  mount -t tmpfs -o mode=1777 kibora-x11 /tmp/.X11-unix || fail "no private /tmp/.X11-unix"
  KIBORA_COMPOSITOR_STAGE=run exec dbus-run-session -- bash "$0" "$name" "$@"
  ;;
esac

. "$here/common.sh"
work=$KIBORA_COMPOSITOR_WORK
log=$work/compositor.log
pids=()
trap 'end_processes TERM "${pids[@]}"' EXIT
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY QT_QPA_PLATFORM

wait_for() { # seconds, a command that succeeds once it is there
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
logged_display() { display=$(grep -oE "$1 :[0-9]+" "$log" | head -n1 | grep -oE ':[0-9]+$'); [ -n "$display" ]; }
answers() { DISPLAY=$1 XAUTHORITY=${2:-} xdpyinfo >/dev/null 2>&1; }

auth=
case $name in
weston)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/outer" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  wait_for 10 test -s "$work/outer" || fail "the X server for weston did not start: $(tail -n 3 "$work/xvfb.log")"
  keys=:$(cat "$work/outer")
  # --debug: the tests ask its scene graph where it put each window.
  DISPLAY=$keys weston --backend=x11-backend.so --use-pixman --width=1280 --height=1024 --idle-time=0 \
    --socket=kibora-weston --xwayland --debug >"$log" 2>&1 &
  pids+=($!)
  wait_for 20 logged_display 'xserver listening on display' || fail "weston started no XWayland"
  # Keys typed on the outer server reach weston where its pointer is.
  DISPLAY=$keys xdotool mousemove 640 512
  ;;
mutter)
  mutter --headless --wayland --virtual-monitor 1280x1024 --wayland-display kibora-mutter >"$log" 2>&1 &
  pids+=($!)
  wait_for 20 logged_display 'Using public X11 display' || fail "mutter started no XWayland"
  authfile() { auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1); [ -n "$auth" ]; }
  wait_for 10 authfile || fail "mutter wrote no XWayland authority"
  keys=$display
  ;;
kwin)
  # The packaged binary carries a file capability these machines refuse to
  # run; a copy under the same name does without it.
  cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
  "$work/kwin_wayland" --virtual --xwayland --width 1280 --height 1024 --socket kibora-kwin >"$log" 2>&1 &
  pids+=($!)
  socket() { display=$(ls /tmp/.X11-unix 2>/dev/null | sed -n 's/^X\([0-9]*\)$/:\1/p' | head -n1); [ -n "$display" ]; }
  wait_for 20 socket || fail "KWin started no XWayland"
  keys=$display
  ;;
esac
wait_for 20 answers "$display" "$auth" || fail "the XWayland of $name does not answer on $display"
echo "$name: XWayland on $display, keys through $keys"

DISPLAY=$display XAUTHORITY=$auth KIBORA_KEYS_DISPLAY=$keys KIBORA_COMPOSITOR=$name KIBORA_WESTON_SOCKET=kibora-weston QT_QPA_PLATFORM=xcb "$@"
