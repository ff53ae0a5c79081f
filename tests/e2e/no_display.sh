#!/usr/bin/env bash
# Without any display the program says so in one line and exits with status 1
# (Qt alone would abort, and dump core on some systems).
#   no_display.sh KIBORA
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work" \
  "$1" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || { echo "exit status $status, not 1" >&2; cat "$work/err" >&2; exit 1; }
[ "$(wc -l <"$work/err")" -eq 1 ] || { echo "not one line:" >&2; cat "$work/err" >&2; exit 1; }
grep -q 'DISPLAY' "$work/err" || { echo "the line does not say what is missing" >&2; exit 1; }
[ ! -s "$work/out" ] || { echo "printed on standard output" >&2; exit 1; }
[ -z "$(ls -A "$work" | grep -v '^out$\|^err$')" ] || { echo "left files behind: $(ls -A "$work")" >&2; exit 1; }
echo "no display: one line, status 1"
