#!/usr/bin/env bash
# Runs a command on its own Xvfb screen, with a window manager when asked.
#   with_x.sh [--wm openbox] COMMAND...
set -euo pipefail
wm=
if [ "${1:-}" = --wm ]; then wm=$2; shift 2; fi

if [ -z "${KIBORA_X_INNER:-}" ]; then
  KIBORA_X_INNER=1 exec xvfb-run -a -n "$((100 + RANDOM % 4000))" -s "-screen 0 1280x1024x24 -dpi 96 -noreset" bash "$0" ${wm:+--wm "$wm"} "$@"
fi

. "$(dirname "$0")/common.sh"
work=$(mktemp -d)
wm_pid=
trap 'end_processes TERM "$wm_pid"; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"
wait_display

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
