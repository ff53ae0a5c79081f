#!/usr/bin/env bash
# Runs a command on its own Xvfb screen (1280x1024 unless a size is given),
# with a window manager when asked, and as two such monitors side by side
# when asked.
#   with_x.sh [--monitors 2] [--size WxH] [--wm openbox] COMMAND...
set -euo pipefail
wm=
monitors=1
size=1280x1024
if [ "${1:-}" = --monitors ]; then monitors=$2; shift 2; fi
if [ "${1:-}" = --size ]; then size=$2; shift 2; fi
if [ "${1:-}" = --wm ]; then wm=$2; shift 2; fi

if [ -z "${KIBORA_X_INNER:-}" ]; then
  KIBORA_X_INNER=1 exec xvfb-run -a -n "$((100 + RANDOM % 4000))" \
    -s "-screen 0 $((${size%x*} * monitors))x${size#*x}x24 -dpi 96 -noreset" \
    bash "$0" --monitors "$monitors" --size "$size" ${wm:+--wm "$wm"} "$@"
fi

. "$(dirname "$0")/common.sh"
work=$(mktemp -d)
wm_pid=
trap 'end_processes TERM "$wm_pid"; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"
wait_display
if [ "$monitors" = 2 ]; then
  # 1280 px a monitor, at 96 dpi (340 mm).
  xrandr --setmonitor left 1280/340x1024/270+0+0 screen >/dev/null
  xrandr --setmonitor right 1280/340x1024/270+1280+0 none >/dev/null
  [ "$(xrandr --listmonitors | head -n1)" = "Monitors: 2" ] || { echo "two monitors could not be made" >&2; exit 1; }
fi

if [ -n "$wm" ]; then
  command -v "$wm" >/dev/null || { echo "window manager $wm is not installed" >&2; exit 1; }
  "$wm" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  # The manager is up once it has claimed the screen (it sets _NET_SUPPORTING_WM_CHECK).
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "$wm did not start" >&2; cat "$work/wm.log" >&2; exit 1; }
  export KIBORA_EXPECT_FRAME=1
fi
"$@"
