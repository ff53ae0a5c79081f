#!/usr/bin/env bash
# In a fresh minimal root (empty package lists, no sudo, no adduser), as root:
# a user without sudo is told how to get it, and that advice, run word for
# word, installs sudo and puts the user in its group.
#   no_sudo_minbase.sh CHECKOUT
set -euo pipefail
checkout=$(realpath "$1")
fail() { echo "no sudo on a minimal root: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root"
! command -v sudo >/dev/null || fail "sudo is here already"
user=kibora-nosudo
id "$user" >/dev/null 2>&1 || useradd -m "$user"
advice=$(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups env -i PATH="$PATH" HOME="/home/$user" \
  bash -c "KIBORA_SH_FUNCTIONS_ONLY=1; . '$checkout/scripts/kibora.sh'; as_root true" 2>&1 || true)
line=$(grep -o "su -c 'apt-get update.*" <<<"$advice") || fail "no su -c line with the sudo group: $advice"
# As a newcomer finds the root: no package lists.
rm -rf /var/lib/apt/lists/*
eval "$line" >/dev/null || fail "the advice failed: $line"
command -v sudo >/dev/null || fail "the advice did not install sudo: $line"
id -nG "$user" | grep -qw sudo || fail "the advice did not put $user in the sudo group: $line"
echo "no sudo on a minimal root: the advice works word for word: $line"
