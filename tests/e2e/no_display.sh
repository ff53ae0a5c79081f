#!/usr/bin/env bash
# Without a display it can reach, the program says so in one line and exits
# with status 1 (Qt alone would advise reinstalling, then abort and dump core).
#   no_display.sh KIBORA
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Says it in one line on standard error, exits with status 1, leaves nothing behind.
check() {
  local what=$1 status=0
  shift
  rm -f "$work/out" "$work/err"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work" XDG_RUNTIME_DIR="$work" \
    "$@" "$kibora" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || { echo "$what: exit status $status, not 1" >&2; cat "$work/err" >&2; exit 1; }
  [ "$(wc -l <"$work/err")" -eq 1 ] || { echo "$what: not one line:" >&2; cat "$work/err" >&2; exit 1; }
  grep -q 'DISPLAY' "$work/err" || { echo "$what: the line does not say what is missing" >&2; exit 1; }
  ! grep -qi 'reinstall' "$work/err" || { echo "$what: a false diagnosis" >&2; exit 1; }
  [ ! -s "$work/out" ] || { echo "$what: printed on standard output" >&2; exit 1; }
  [ -z "$(ls -A "$work" | grep -v '^out$\|^err$')" ] || { echo "$what: left files behind: $(ls -A "$work")" >&2; exit 1; }
}
kibora=$1
check "no display at all"
check "a display that is gone" DISPLAY=:97
# The line carries the cause Qt gave, not only the program's summary of it.
grep -q '（Qt: [^）]*:97）' "$work/err" || { echo "the cause is not said:" >&2; cat "$work/err" >&2; exit 1; }
check "xcb asked for with no DISPLAY" QT_QPA_PLATFORM=xcb
check "a Wayland display that is gone" WAYLAND_DISPLAY=wayland-97
echo "no display: one line, status 1"
