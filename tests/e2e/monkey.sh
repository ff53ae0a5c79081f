#!/usr/bin/env bash
# A seeded random stream of real input events against the real program under Xvfb.
#   monkey.sh KIBORA STORE_JUDGE [EVENTS] [SEED]
# EVENTS defaults to $KIBORA_MONKEY_EVENTS or 2000; SEED to a random one. The seed is
# printed first, so a failing stream can be replayed exactly.
set -uo pipefail
kibora=$1
judge=$2
events=${3:-${KIBORA_MONKEY_EVENTS:-2000}}
seed=${4:-${KIBORA_MONKEY_SEED:-$(( $(date +%s) % 100000 ))}}

if [ -z "${KIBORA_MONKEY_INNER:-}" ]; then
  echo "monkey: seed $seed, $events events (replay: $0 $kibora $judge $events $seed)"
  KIBORA_MONKEY_INNER=1 exec xvfb-run -a -n "$((100 + RANDOM % 4000))" -s "-screen 0 1280x1024x24 -dpi 96 -noreset" bash "$0" "$kibora" "$judge" "$events" "$seed"
fi

work=$(mktemp -d)
pid=
trap 'end_processes TERM "$pid"; rm -rf "$work"' EXIT
. "$(dirname "$0")/common.sh"
wait_display || exit 1
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
conf=$XDG_CONFIG_HOME/Kibora/Kibora.conf
RANDOM=$seed

fail() {
  echo "monkey FAILED (seed $seed, event ${i:-0}): $*" >&2
  [ -s "$work/out.log" ] && { echo "the program printed:" >&2; tail -n 60 "$work/out.log" >&2; }
  if [ -n "${KIBORA_MONKEY_SHOT:-}" ] && command -v import >/dev/null; then
    import -window root "$KIBORA_MONKEY_SHOT" 2>/dev/null
  fi
  for id in $(windows); do echo "open: $(xdotool getwindowname "$id" 2>/dev/null)" >&2; done
  exit 1
}

starts=0
start() {
  "$kibora" >>"$work/out.log" 2>&1 &
  pid=$!
  starts=$((starts + 1))
  for _ in $(seq 50); do
    xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "no window after start"
}

# The program may end by Ctrl+E or a closed main window; anything but a clean exit is a crash.
check_alive() {
  kill -0 "$pid" 2>/dev/null && return 0
  wait "$pid"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "the program died with status $rc"
  start
}

windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null; }
modal() { # a message or input box, if one is up
  local id name
  for id in $(windows); do
    name=$(xdotool getwindowname "$id" 2>/dev/null)
    case "$name" in
      エラー|確認|注意!|ｴﾗｰ|単位変更|バージョン情報) echo "$id $name"; return 0 ;;
    esac
  done
  return 1
}

pick() { local a=("$@"); echo "${a[RANDOM % ${#a[@]}]}"; }
chars=(0 1 2 3 4 5 6 7 8 9 0 1 5 . . - + e E a z " " あ 円 １ ２ ． ﾄﾞﾙ ユーロ)
shortcuts=(ctrl+k ctrl+s ctrl+g ctrl+r ctrl+b ctrl+i ctrl+j ctrl+c F1 alt+s alt+t alt+h ctrl+v ctrl+a)
keys=(Return Return Escape Tab Tab BackSpace BackSpace Delete Left Right space Home End)
clips=("123" "0" "abc" "1e5" "-3" "." "320.5" "１２" "110.56" "" "a,b" "@Variant(x)")

random_point_click() { # button [repeat]
  local ids id x y w h
  ids=($(windows))
  [ ${#ids[@]} -gt 0 ] || return 0
  id=$(pick "${ids[@]}")
  eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')" || return 0
  [ "${WIDTH:-0}" -gt 0 ] && [ "${HEIGHT:-0}" -gt 0 ] || return 0
  x=$((RANDOM % WIDTH)); y=$((RANDOM % HEIGHT))
  xdotool mousemove --window "$id" "$x" "$y" click --repeat "${2:-1}" "$1" 2>/dev/null
}

start
for ((i = 1; i <= events; i++)); do
  check_alive
  if m=$(modal) && [ $((RANDOM % 4)) -ne 0 ]; then
    id=${m%% *}
    case "${m#* }" in
      単位変更) xdotool type --window "$id" "$(pick ユーロ 123 ﾎﾟﾝﾄﾞ "" a,b)" 2>/dev/null ;;
    esac
    xdotool key --window "$id" "$(pick Return Escape)" 2>/dev/null
    continue
  fi
  case $((RANDOM % 20)) in
    0|1|2|3|4|5) xdotool type --delay 5 "$(pick "${chars[@]}")$(pick "${chars[@]}")" 2>/dev/null ;;
    6|7|8) xdotool key "$(pick "${shortcuts[@]}")" 2>/dev/null ;;
    9|10|11) xdotool key "$(pick "${keys[@]}")" 2>/dev/null ;;
    12|13|14) random_point_click 1 ;;
    15) random_point_click 3 ;;
    16) random_point_click 1 2 ;;
    17) printf '%s' "$(pick "${clips[@]}")" | xclip -selection clipboard 2>/dev/null; xdotool key ctrl+v 2>/dev/null ;;
    18) [ $((RANDOM % 8)) -eq 0 ] && xdotool key ctrl+e 2>/dev/null ;;
    19) xdotool key --delay 5 "$(pick ctrl+k Return)" 2>/dev/null ;;
  esac
done
check_alive

# Still responsive: answer what is open, accept a rate, end with Ctrl+E.
for _ in $(seq 40); do
  kill -0 "$pid" 2>/dev/null || break
  if m=$(modal); then xdotool key --window "${m%% *}" Escape 2>/dev/null; sleep 0.1; continue; fi
  for id in $(windows); do
    case "$(xdotool getwindowname "$id" 2>/dev/null)" in
      相場設定|相場変更)
        xdotool windowfocus --sync "$id" 2>/dev/null
        xdotool mousemove --window "$id" 100 40 click 1 key --delay 10 ctrl+a BackSpace 1 0 0 Return 2>/dev/null ;;
      位の設定|数字入力盤|相場設定盤) xdotool windowfocus "$id" 2>/dev/null; xdotool key Escape 2>/dev/null ;;
      キボラ) xdotool key Escape Escape 2>/dev/null; xdotool windowfocus --sync "$id" 2>/dev/null; xdotool key ctrl+e 2>/dev/null ;;
    esac
  done
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the program no longer answers: Ctrl+E did not end it"
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || fail "the program ended with status $rc"
[ -f "$conf" ] || fail "no store was written"
grep -q '^Tp=' "$conf" && grep -q '^Lf=' "$conf" || fail "the last closing saved no position"
"$judge" "$conf" || { cat "$conf" >&2; fail "the store holds forms the program never writes"; }
[ "$(stat -c %a "$conf")" = 600 ] || fail "the store is not private"
if [ -s "$work/out.log" ]; then cat "$work/out.log" >&2; fail "the program printed to the console"; fi
echo "monkey: passed, seed $seed, $events events, $starts start(s)"
