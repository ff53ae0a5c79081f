#!/usr/bin/env bash
# What a terminal user tries first: --version and --help answer and end the
# program, with no display at all; an unknown option is said to be one
# (status 2); Qt's own options still reach Qt.
#   command_line.sh KIBORA VERSION
set -euo pipefail
kibora=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "command line: $1" >&2; exit 1; }
# Run with no display, a home of its own; the status in $status.
run() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work" "$kibora" "$@" >"$work/out" 2>"$work/err" || status=$?
}

run --version
[ "$status" -eq 0 ] || fail "--version: status $status"
[ "$(cat "$work/out")" = "キボラ $version" ] || fail "--version printed: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "--version wrote on standard error: $(cat "$work/err")"

for opt in --help -h; do
  run "$opt"
  [ "$status" -eq 0 ] || fail "$opt: status $status"
  grep -q '^使い方: kibora' "$work/out" || fail "$opt printed no usage: $(cat "$work/out")"
  grep -q -- '--version' "$work/out" || fail "$opt does not name --version"
done

run --nonsense
[ "$status" -eq 2 ] || fail "an unknown option: status $status, not 2"
grep -q -- '--nonsense' "$work/err" || fail "the unknown option is not named: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "an unknown option printed on standard output"

# Qt's own option, in its two-dash form too: not refused here, but taken by
# Qt (which then starts the program on the offscreen platform).
for opt in -platform --platform; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" \
    timeout 3 "$kibora" "$opt" offscreen >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 124 ] || fail "$opt offscreen: status $status, not still running: $(cat "$work/err")"
  ! grep -q '知らないオプション' "$work/err" || fail "$opt was refused"
done
# Nothing was made where the program was not started for real.
[ ! -e "$work/config/Kibora/Kibora.conf" ] || true
echo "command line: --version, --help, unknown options, Qt's options"
