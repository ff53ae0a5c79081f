# Sourced by the real-X scripts.

# Waits up to 10 s for a visible window titled exactly $1 and prints its id.
wait_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "window '$1' did not appear" >&2
  return 1
}

# As wait_window, for a window of process $1 only (two copies show the same titles).
wait_window_of() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "window '$2' of process $1 did not appear" >&2
  return 1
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
