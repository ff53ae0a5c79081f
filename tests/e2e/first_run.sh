#!/usr/bin/env bash
# First run on a real X server: set a rate, convert, end with Ctrl+E, then read the store.
set -euo pipefail
kibora=$1
if [ -z "${KIBORA_E2E_INNER:-}" ]; then
  KIBORA_E2E_INNER=1 exec xvfb-run -a -n "$((100 + RANDOM % 4000))" -s "-screen 0 1280x1024x24 -dpi 96 -noreset" bash "$0" "$@"
fi

. "$(dirname "$0")/common.sh"
work=$(mktemp -d)
finish() {
  local status=$?
  [ "$status" -eq 0 ] || { echo "--- the program printed:" >&2; cat "$work/out.log" >&2 2>/dev/null || true; }
  end_processes KILL "${pid:-}"
  rm -rf "$work"
}
trap finish EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
mkdir -p "$HOME"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
wait_display

# Starts the program, types a rate into the rate window (titled $1) and accepts it.
start_with_rate() {
  "$kibora" >"$work/out.log" 2>&1 &
  pid=$!
  local rate
  rate=$(wait_window "$1")
  xdotool windowactivate --sync "$rate" 2>/dev/null || xdotool windowfocus --sync "$rate"
  xdotool type --delay 30 "$2"
  xdotool key Return
}

start_with_rate 相場設定 110.56
main=$(wait_window キボラ)
# The window names its class in ASCII, as the desktop entry's StartupWMClass does.
class=$(grep '^StartupWMClass=' "$(dirname "$0")/../../data/jp.kibora.Kibora.desktop" | cut -d= -f2)
xprop -id "$main" WM_CLASS | grep -qx "WM_CLASS(STRING) = \"kibora\", \"$class\"" || {
  echo "WM_CLASS is $(xprop -id "$main" WM_CLASS), the desktop entry says $class" >&2; exit 1; }
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.3
xdotool type --delay 30 98765
xdotool key Return
sleep 0.3
xdotool key ctrl+e
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end on Ctrl+E" >&2
  kill "$pid"
  exit 1
fi
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "the program ended with status $status" >&2; cat "$work/out.log" >&2; exit 1; }

conf=$XDG_CONFIG_HOME/Kibora/Kibora.conf
cat "$conf"
for key in Ensoba Jikoku Tp Lf Tuka; do
  grep -q "^$key=" "$conf" || { echo "missing $key" >&2; exit 1; }
done
grep -qx 'Ensoba=110.56' "$conf"
grep -qx 'Tuka=ドル' "$conf"
[ "$(stat -c %a "$conf")" = 600 ] || { echo "store is not private" >&2; exit 1; }
# Nothing the user typed lands anywhere but the store, and nothing goes to the console.
# (Qt 6.8 itself says so when it moves a C locale to UTF-8: its words, not the program's.)
said=$(grep -vE '^Detected locale "(C|POSIX)" with character encoding|^Qt depends on a UTF-8 locale, and has switched|^If this causes problems, reconfigure your locale|^for more information\.$' \
  "$work/out.log" || true)
[ -z "$said" ] || { echo "the program printed:" >&2; cat "$work/out.log" >&2; exit 1; }
leaks=$(grep -rlE '98765|110\.56' "$work" --exclude=out.log | grep -vx "$conf" || true)
[ -z "$leaks" ] || { echo "typed text found in: $leaks" >&2; exit 1; }
# A kill -9 straight after OK loses nothing.
start_with_rate 相場変更 123.45
wait_window キボラ >/dev/null
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
grep -qx 'Ensoba=123.45' "$conf" || { echo "the rate saved by OK was lost" >&2; cat "$conf" >&2; exit 1; }
echo "e2e first run: passed"
