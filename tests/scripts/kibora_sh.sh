#!/usr/bin/env bash
# The set-up script's own dead ends, each tried: no sudo, a build folder root
# left behind, no display, the package installed over the same version, an
# absolute build folder. Run as root (CI), it plays the user through setpriv.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A copy the played user can read wherever the checkout is.
here=$work/checkout
mkdir -p "$here/scripts"
cp "$(dirname "$0")/../../scripts/kibora.sh" "$here/scripts/"
chmod -R a+rX "$here"
fail() { echo "kibora.sh self-test: $*" >&2; exit 1; }
passed=0
ok() { echo "ok: $1"; passed=$((passed + 1)); }

# Runs a snippet with the script's functions, as the given user (root: as is).
with_functions() {
  local user=$1
  shift
  local snippet="KIBORA_SH_FUNCTIONS_ONLY=1; . '$here/scripts/kibora.sh'; $*"
  if [ "$user" = root ]; then
    bash -c "$snippet"
  else
    setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups env -i PATH="${INNER_PATH:-$PATH}" HOME="$work" \
      "$(command -v bash)" -c "$snippet"
  fi
}

if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  # A user without sudo is told how to go on.
  nosudo=$work/nosudo-bin
  mkdir -p "$nosudo"
  for tool in bash env id sed grep cat ls head realpath dirname stat find dpkg-query; do
    ln -sf "$(command -v $tool)" "$nosudo/$tool"
  done
  out=$(INNER_PATH=$nosudo with_functions nobody 'as_root apt-get update' 2>&1 || true)
  grep -q "There is no sudo here" <<<"$out" && grep -q "su -c" <<<"$out" && grep -q "apt-get update && apt-get install -y sudo && usermod -aG sudo nobody" <<<"$out" ||
    fail "no sudo: the message does not say what to do: $out"
  # What is missing is not said to be installing before the advice.
  out=$(INNER_PATH=$nosudo with_functions nobody 'packages=(kibora-no-such-package); install_missing' 2>&1 || true)
  grep -q "There is no sudo here" <<<"$out" && ! grep -q "Installing" <<<"$out" ||
    fail "no sudo: told of installing before the advice: $out"
  ok "no sudo: su -c or the sudo group, and nothing said to be installing"

  # A build folder an earlier run as root made stops the user before CMake does.
  mkdir -p "$work/rootbuild/sub" && touch "$work/rootbuild/CMakeCache.txt"
  status=0
  out=$(with_functions nobody "check_build_owner '$work/rootbuild'" 2>&1) || status=$?
  [ "$status" -eq 1 ] && grep -q "belongs to root" <<<"$out" && grep -q "chown -R" <<<"$out" ||
    fail "root's build folder: status $status, $out"
  mkdir -p "$work/own" && chown nobody "$work/own"
  with_functions nobody "check_build_owner '$work/own'" || fail "the user's own build folder was refused"
  ok "a build folder of root's is named before CMake fails"
else
  echo "skipped: the no-sudo and root's-build-folder cases need root and setpriv to play a user"
fi

# No display: the hint names the package that gives xvfb-run.
status=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY bash -c "KIBORA_SH_FUNCTIONS_ONLY=1; . '$here/scripts/kibora.sh'; need_display" 2>&1) || status=$?
[ "$status" -eq 1 ] && grep -q "apt-get install xvfb" <<<"$out" && grep -q "xvfb-run" <<<"$out" ||
  fail "no display: status $status, $out"
ok "no display: how to get xvfb-run"

# The package goes in even when that version is installed, by an absolute path
# whatever the build folder is called.
fakebin=$work/fakebin
mkdir -p "$fakebin" "$work/abs build"
touch "$work/abs build/kibora_1.0.0_amd64.deb"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/apt-args"\n' "$work" >"$fakebin/apt-get"
chmod 755 "$fakebin/apt-get"
(cd / && PATH=$fakebin:$PATH KIBORA_BUILD_DIR="$work/abs build" with_functions root 'as_root() { "$@"; }; install_deb') ||
  fail "install_deb failed"
grep -qx -- "--reinstall" "$work/apt-args" || fail "install does not reinstall: $(cat "$work/apt-args")"
grep -qx -- "$work/abs build/kibora_1.0.0_amd64.deb" "$work/apt-args" ||
  fail "install does not name the package by its absolute path: $(cat "$work/apt-args")"
ok "install reinstalls the package just built, by its absolute path"

# A relative build folder becomes absolute at once, so the steps that change
# folder (the manual-page check, cpack, apt-get) still find it.
got=$(cd "$here" && KIBORA_BUILD_DIR=some/build with_functions root 'echo "$build"')
[ "$got" = "$here/some/build" ] || fail "relative KIBORA_BUILD_DIR became $got"
got=$(cd "$here" && KIBORA_BUILD_DIR="$work/abs build" with_functions root 'echo "$build"')
[ "$got" = "$work/abs build" ] || fail "absolute KIBORA_BUILD_DIR became $got"
ok "KIBORA_BUILD_DIR relative or absolute"
# In CI a skip fails the suite, a QtTest QSKIP (which ctest counts as passed)
# and an exit 77 alike, unless the allow list names it; elsewhere it does not.
if command -v ctest >/dev/null; then
  suite=$work/skipping
  mkdir -p "$suite"
  cat >"$suite/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.21)
project(skipping NONE)
enable_testing()
add_test(NAME quits_77 COMMAND sh -c "echo 'no such device here'; exit 77")
set_tests_properties(quits_77 PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME qskips COMMAND sh -c "echo 'SKIP   : TestX::needsRoot(a row) needs root'; echo 'PASS   : TestX::other()'")
add_test(NAME passes COMMAND true)
CMAKE
  cmake -S "$suite" -B "$suite/b" >/dev/null
  suite_status() { # CI ALLOWED: the suite's status
    local status=0
    CI=$1 KIBORA_ALLOWED_SKIPS=$2 with_functions root "run_suite '$suite/b'" >"$work/suite.log" 2>&1 || status=$?
    echo "$status"
  }
  [ "$(suite_status true '')" -ne 0 ] && grep -q "not allowed by .ci/run: qskips TestX::needsRoot" "$work/suite.log" &&
    grep -q "not allowed by .ci/run: quits_77" "$work/suite.log" || fail "CI passed with skips: $(cat "$work/suite.log")"
  [ "$(suite_status true 'quits_77: no device')" -ne 0 ] || fail "CI passed with a QSKIP outside the allow list"
  [ "$(suite_status true "quits_77: no device
qskips TestX::needsRoot: needs root")" -eq 0 ] || fail "CI failed with only allowed skips: $(cat "$work/suite.log")"
  [ "$(suite_status '' '')" -eq 0 ] || fail "outside CI a skip failed the suite: $(cat "$work/suite.log")"
  ok "in CI a skip outside the allow list fails the suite (QSKIP and exit 77)"
fi
echo "kibora.sh self-test: $passed passed"
