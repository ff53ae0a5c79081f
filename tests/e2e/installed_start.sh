#!/usr/bin/env bash
# Starts an installed kibora under Xvfb and waits for its first window.
set -euo pipefail
kibora=$1
if [ -z "${KIBORA_INNER:-}" ]; then
  KIBORA_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$kibora" & pid=$!
for _ in $(seq 100); do
  if xdotool search --onlyvisible --name '^相場設定$' >/dev/null 2>&1; then
    echo "installed $kibora reached its first window"
    exit 0
  fi
  sleep 0.1
done
echo "installed $kibora showed no window" >&2
exit 1
