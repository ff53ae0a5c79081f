#!/usr/bin/env bash
# Starts an installed kibora under Xvfb, waits for its first window, sets a
# rate, and presses F1: the installed guide must reach the desktop opener (a
# stand-in xdg-open that records what it was given).
set -euo pipefail
kibora=$1
if [ -z "${KIBORA_INNER:-}" ]; then
  bash "$(dirname "$0")/no_display.sh" "$kibora"
fi
if [ -z "${KIBORA_INNER:-}" ]; then
  KIBORA_INNER=1 exec xvfb-run -a -n "$((100 + RANDOM % 4000))" -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
fi
. "$(dirname "$0")/common.sh"
work=$(mktemp -d)
pid=
trap 'end_processes TERM "$pid"; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" "$work/bin" && chmod 700 "$XDG_RUNTIME_DIR"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/opened"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
wait_display

PATH=$work/bin:$PATH "$kibora" & pid=$!
rate=$(wait_window 相場設定)
echo "installed $kibora reached its first window"
xdotool windowfocus --sync "$rate" 2>/dev/null || true
xdotool type --delay 30 110
xdotool key Return
main=$(wait_window キボラ)
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.3
xdotool key F1
for _ in $(seq 50); do [ -s "$work/opened" ] && break; sleep 0.1; done
[ "$(cat "$work/opened" 2>/dev/null)" = /usr/share/kibora/help/index.html ] || {
  echo "F1 did not hand the installed guide to the opener (got: $(cat "$work/opened" 2>/dev/null))" >&2; exit 1; }
echo "installed $kibora opened its guide from F1"
