#!/usr/bin/env bash
# First run on a real X server: set a rate, convert, end with Ctrl+E, then read the store.
set -euo pipefail
kibora=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

if [ -z "${KIBORA_E2E_INNER:-}" ]; then
  KIBORA_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash "$0" "$@"
fi

wait_window() { # name
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "window '$1' did not appear" >&2
  return 1
}

"$kibora" &
pid=$!
rate=$(wait_window 相場設定)
xdotool windowactivate --sync "$rate" 2>/dev/null || xdotool windowfocus --sync "$rate"
xdotool type --delay 30 110.56
xdotool key Return
main=$(wait_window キボラ)
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.3
xdotool type --delay 30 10000
xdotool key Return
sleep 0.3
xdotool key ctrl+e
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end on Ctrl+E" >&2
  kill "$pid"
  exit 1
fi

conf=$XDG_CONFIG_HOME/Kibora/Kibora.conf
cat "$conf"
for key in Ensoba Jikoku Tp Lf Tuka; do
  grep -q "^$key=" "$conf" || { echo "missing $key" >&2; exit 1; }
done
grep -qx 'Ensoba=110.56' "$conf"
grep -qx 'Tuka=ドル' "$conf"
[ "$(stat -c %a "$conf")" = 600 ] || { echo "store is not private" >&2; exit 1; }
echo "e2e first run: passed"
