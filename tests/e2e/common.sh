# Sourced by the real-X scripts.

# Waits up to 20 s (a loaded machine's first start can be slow) for a visible
# window that xdotool search finds with the given criteria and prints its id;
# $1 names it in the complaint.
wait_search() {
  local what=$1 id
  shift
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "$what did not appear; the windows shown:" >&2
  show_windows >&2
  return 1
}

# Each visible window: id, process, WM_NAME (what xdotool matches) and _NET_WM_NAME.
show_windows() {
  local id
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    echo "  $id pid=$(xdotool getwindowpid "$id" 2>/dev/null || echo '?')" \
      "$(xprop -id "$id" WM_NAME _NET_WM_NAME 2>/dev/null | tr '\n' ' ')"
  done
}

# Sends signal $1 to the processes that follow and waits until they are gone
# (up to 5 s each, then SIGKILL): one that saves as it ends (SIGTERM closes
# the program gracefully) would otherwise still be writing while its folder is
# removed. Only this shell's own children: a number whose process ended and
# was reaped may be another process's by now.
end_processes() {
  local sig=$1 p ours=()
  shift
  for p in "$@"; do
    [ -n "$p" ] && [ "$(parent_of "$p")" = "$$" ] && ours+=("$p")
  done
  for p in "${ours[@]}"; do kill -s "$sig" "$p" 2>/dev/null || true; done
  for p in "${ours[@]}"; do
    for _ in $(seq 100); do running "$p" || break; sleep 0.05; done
    if running "$p"; then
      kill -s KILL "$p" 2>/dev/null || true
      wait "$p" 2>/dev/null || true # reaped at once, without the shell's "Killed" line
    fi
  done
}

# Field $2 of process $1's /proc stat after its name (0: state, 1: parent);
# nothing when it is gone (a minimal root has no ps).
proc_field() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  read -ra fields <<<"${stat##*) }"
  echo "${fields[$2]}"
}
parent_of() { proc_field "$1" 1; }
# Whether process $1 still runs (an ended one not yet reaped does not).
running() {
  local state
  state=$(proc_field "$1" 0)
  [ -n "$state" ] && [ "$state" != Z ]
}

# A visible window titled exactly $1.
wait_window() {
  wait_search "window '$1'" --name "^$1\$"
}

# A window of process $1 titled exactly $2 (two copies show the same titles).
wait_window_of() {
  wait_search "window '$2' of process $1" --all --pid "$1" --name "^$2\$"
}

# Gives the window the keyboard, with or without a window manager.
focus_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}

# Waits up to 5 s for the X server to answer, so a loaded machine does not
# start a program on a server still coming up.
wait_display() {
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "the X server at $DISPLAY does not answer" >&2
  return 1
}
