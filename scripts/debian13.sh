#!/usr/bin/env bash
# The README's test command and the package step, word for word, in a fresh
# minimal Debian 13 root: mmdebstrap from this machine's own apt mirror into a
# tmpfs, git alone inside, the checkout cloned into it. Without root it says
# so and exits with 77; anything else that keeps the root from being made (no
# mmdebstrap, no mirror, a mount refused, a mirror that fails three times) is
# a failure: it never passes, nor skips, without having run.
set -euo pipefail
cd "$(dirname "$0")/.."
skip() {
  echo "debian13: SKIPPED, no Debian 13 root: $*" >&2
  exit 77
}
fail() {
  echo "debian13: FAILED, no Debian 13 root: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || skip "making and entering a root needs root"
if ! command -v mmdebstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap >/dev/null ||
    fail "mmdebstrap cannot be installed"
fi

# The machine's own Debian mirror (deb822 sources first, then one-line ones).
mirror=$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | tr ' ' '\n' |
  grep -v security | head -n1 || true)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
  /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || fail "no Debian mirror in this machine's apt sources"

top=$(mktemp -d /tmp/kibora-debian13.XXXXXX)
root=$top/root
cleanup() {
  umount -R -l "$top" 2>/dev/null || true
  rmdir "$top" 2>/dev/null || true
}
trap cleanup EXIT
mount -t tmpfs -o size=12G,mode=0755 tmpfs "$top" || fail "cannot mount a tmpfs"
started=$(date +%s)
# A mirror's passing error is tried again; three in a row fail the step.
for try in 1 2 3; do
  mmdebstrap --quiet --variant=minbase --include=git,ca-certificates trixie "$root" "$mirror" && break
  [ "$try" -lt 3 ] || fail "mmdebstrap could not make a trixie root from $mirror (3 tries)"
  echo "debian13: mmdebstrap failed (try $try of 3); trying again" >&2
  rm -rf "$root"
  sleep 10
done

# The root a mount point of its own, so that a test may make a mount namespace
# in it (unshare makes / private first, which fails on a plain folder).
mount --bind "$root" "$root"
mkdir -p "$root/origin"
mount --bind "$PWD" "$root/origin"
mount -o remount,bind,ro "$root/origin"
mount -t proc proc "$root/proc"
mount --bind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
cp /etc/resolv.conf "$root/etc/resolv.conf"

echo "debian13: $(cat "$root/etc/debian_version") root made from $mirror; running the suite and the package step in it"
# CI's skip rule holds in there too: CI and its allow list go in, nothing else.
chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  ${CI:+CI="$CI"} ${KIBORA_ALLOWED_SKIPS:+KIBORA_ALLOWED_SKIPS="$KIBORA_ALLOWED_SKIPS"} \
  bash -c 'set -e; git config --global --add safe.directory /origin; git clone -q /origin /work/kibora; cd /work/kibora
           bash scripts/kibora.sh test
           bash scripts/kibora.sh package
           bash tests/scripts/no_sudo_minbase.sh .'
echo "debian13: passed in $(($(date +%s) - started)) s"
