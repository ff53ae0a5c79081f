# Sourced first, with the script's arguments, by the real-X scripts that start
# the program themselves: the script again under a fresh xvfb-run, then a
# private home and store, and what it started (listed in pids) killed at the
# end, with its logs ($work/*.log) shown when the run failed.
if [ -z "${KIBORA_E2E_INNER:-}" ]; then
  KIBORA_E2E_INNER=1 exec xvfb-run -a -n "$((100 + RANDOM % 4000))" -s "-screen 0 1280x1024x24 -dpi 96 -noreset" bash "$0" "$@"
fi
work=$(mktemp -d)
pids=()
finish() {
  local status=$?
  end_processes KILL "${pids[@]}"
  [ "$status" -eq 0 ] || tail -n 20 "$work"/*.log >&2 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Kibora" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Another copy that takes the store's lock and stops itself holding it, as a
# copy stopped in the middle of a save would; its pid in holder.
hold_store_lock() {
  "$1" hold-lock >"$work/holder.log" &
  holder=$!
  disown "$holder"
  pids+=("$holder")
  for _ in $(seq 100); do grep -q locked "$work/holder.log" && break; sleep 0.05; done
}
# Starts the program ($kibora, its output in $work/NAME.log), closes the rate
# window it opens with Esc and waits for its main window: the pid in copy_pid,
# the main window in copy_main.
start_copy() {
  "$kibora" >"$work/$1.log" 2>&1 &
  copy_pid=$!
  pids+=("$copy_pid")
  focus_window "$(wait_window_of "$copy_pid" 相場変更)"
  xdotool key Escape
  copy_main=$(wait_window_of "$copy_pid" キボラ)
}
. "$(dirname "$0")/common.sh"
wait_display
