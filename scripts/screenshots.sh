#!/usr/bin/env bash
# Renders every window and message box of キボラ into docs/screenshots/ (1x) and
# docs/screenshots/2x/ (QT_SCALE_FACTOR=2), under a private Xvfb.
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
kibora=$PWD/$build/calculator/kibora
[ -x "$kibora" ] || { echo "build first: bash scripts/kibora.sh test" >&2; exit 1; }
command -v import >/dev/null || { echo "needs imagemagick (import)" >&2; exit 1; }

if [ -z "${KIBORA_SHOTS_INNER:-}" ]; then
  KIBORA_SHOTS_INNER=1 xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96 -noreset" bash "$0" "$@"
  KIBORA_SHOTS_INNER=1 QT_SCALE_FACTOR=2 KIBORA_SHOTS_DIR=docs/screenshots/2x \
    xvfb-run -a -s "-screen 0 2400x1800x24 -dpi 96 -noreset" bash "$0" "$@"
  exit 0
fi

out=${KIBORA_SHOTS_DIR:-docs/screenshots}
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/Kibora" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

win() { # title: wait for it, print its id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window $1" >&2; return 1
}
shot() { local id; sleep 0.4; id=$(win "$1") || exit 1; import -window "$id" "$out/$2.png"; }
focus() { xdotool windowfocus --sync "$(win "$1")" 2>/dev/null || true; sleep 0.2; }

# First run: the set form.
"$kibora" & pid=$!
shot 相場設定 rate-set
focus 相場設定; xdotool type --delay 20 110.56; xdotool key Return
focus キボラ; xdotool type --delay 20 10000; xdotool key Return
shot キボラ main
xdotool key ctrl+r
shot キボラ main-cut
xdotool key ctrl+a BackSpace; xdotool type --delay 20 10000; xdotool key Return ctrl+g
shot キボラ main-round
xdotool key ctrl+s
shot 数字入力盤 keypad
focus キボラ; xdotool key ctrl+c
shot 位の設定 decimal-place
xdotool key Escape
focus キボラ; xdotool key ctrl+i
shot 単位変更 unit-input
xdotool key Escape
focus キボラ; xdotool key F1
shot エラー message-help
xdotool key Return
focus キボラ; xdotool key alt+h; sleep 0.3; xdotool key a
shot バージョン情報 message-version
xdotool key Return
focus キボラ; xdotool key ctrl+a BackSpace
eval "$(xdotool getwindowgeometry --shell "$(win キボラ)")"
xdotool mousemove --window "$(win キボラ)" 8 $((HEIGHT - 8)) click 3
shot 確認 message-paste
xdotool key Escape
focus キボラ; xdotool key ctrl+b
shot 相場変更 rate-change
focus 相場変更; xdotool key alt+s
shot 相場設定盤 panel
focus 相場変更
eval "$(xdotool getwindowgeometry --shell "$(win 相場変更)")"
xdotool mousemove --window "$(win 相場変更)" $((WIDTH * 2 / 5)) $((HEIGHT * 615 / 3660)) click 1
xdotool key ctrl+a; xdotool type --delay 20 400
shot エラー message-ceiling
xdotool key Return
focus 相場変更; xdotool type --delay 20 110; xdotool key Return
focus キボラ; xdotool key ctrl+e
wait $pid || true
# The first page of the user guide, as Qt's own text browser draws it.
"$PWD/$build/tests/render_page" docs/help/index.html "$out/guide.png"
echo "screenshots in $out"
