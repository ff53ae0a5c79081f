#!/usr/bin/env bash
# Sets up a Debian 12 machine for キボラ, builds it, then starts it or runs the tests.
#   scripts/kibora.sh run    install what is missing, build, start the program
#   scripts/kibora.sh test   install what is missing, build, run the whole test suite
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make qt6-base-dev fonts-noto-cjk xvfb xauth xdotool)
build=${KIBORA_BUILD_DIR:-build}

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

compile() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$build" -j"$(nproc)"
}

case "${1:-}" in
  run)
    install_missing
    compile
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "キボラ is a desktop program and there is no display to start it on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
      echo "Start it from a desktop session, or under a virtual X server: xvfb-run $build/calculator/kibora" >&2
      exit 1
    fi
    exec "$build/calculator/kibora"
    ;;
  test)
    install_missing
    compile
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
