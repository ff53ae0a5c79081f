#!/usr/bin/env bash
# Startup, memory and idle CPU of キボラ beside a minimal Qt Widgets program of its size,
# in one run on the same Xvfb. Prints a Markdown table.
#   bench/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-21}
if [ -z "${KIBORA_BENCH_INNER:-}" ]; then
  KIBORA_BENCH_INNER=1 exec xvfb-run -a -n "$((100 + RANDOM % 4000))" -s "-screen 0 1280x1024x24 -dpi 96" bash "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
programs=(kibora:"$build/calculator/kibora" minimal:"$build/bench/bench_minimal")

# Milliseconds from launch until the program has a window mapped.
startup() {
  local start pid
  start=$(date +%s%N)
  "$1" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do :; done
  echo $(( ($(date +%s%N) - start) / 1000000 )) "$pid"
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
# CPU time of all its threads, in nanoseconds.
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {print s}'; }

declare -A times
for ((i = 0; i < runs; i++)); do
  for entry in "${programs[@]}"; do
    name=${entry%%:*}
    rm -rf "$XDG_CONFIG_HOME"
    read -r ms pid < <(startup "${entry#*:}")
    times[$name]+="$ms "
    kill "$pid"; wait "$pid" 2>/dev/null || true
  done
done

declare -A start mem idle
for entry in "${programs[@]}"; do
  name=${entry%%:*}
  start[$name]=$(tr ' ' '\n' <<<"${times[$name]}" | grep . | median)
  idles= mems=
  for _ in 1 2 3; do
    rm -rf "$XDG_CONFIG_HOME"
    read -r _ pid < <(startup "${entry#*:}")
    sleep 1
    before=$(cpu "$pid")
    sleep 10
    idles+="$(awk -v a="$(cpu "$pid")" -v b="$before" 'BEGIN {printf "%.1f", (a - b) / 1e6}') "
    mems+="$(awk '/VmHWM/ {print $2}' "/proc/$pid/status") "
    kill "$pid"; wait "$pid" 2>/dev/null || true
  done
  idle[$name]=$(tr ' ' '\n' <<<"$idles" | grep . | median)
  mem[$name]=$(tr ' ' '\n' <<<"$mems" | grep . | median)
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print (a == 0 ? "1.00" : "inf"); else printf "%.2f", a / b }'; }
echo "| measure | キボラ | minimal Qt program | ratio | target |"
echo "|---|---|---|---|---|"
echo "| startup to first window, median of $runs (ms) | ${start[kibora]} | ${start[minimal]} | $(ratio "${start[kibora]}" "${start[minimal]}") | ≤ 1.10 |"
echo "| peak memory, VmHWM, median of 3 (KiB) | ${mem[kibora]} | ${mem[minimal]} | $(ratio "${mem[kibora]}" "${mem[minimal]}") | ≤ 1.10 |"
echo "| CPU time over 10 s idle, median of 3 (ms) | ${idle[kibora]} | ${idle[minimal]} | $(ratio "${idle[kibora]}" "${idle[minimal]}") | ≤ 1.20 |"
