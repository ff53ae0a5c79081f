#!/usr/bin/env bash
# The store on a FAT file system (a USB stick, a shared data partition): no
# modes, no hard links, no rename that refuses to replace. Saves work, a store
# that is not text is kept aside, and the next save goes on. A real FAT made
# in a file of its own, mounted through FUSE (fusefat) where the test can.
#   fat.sh STORE_TOOL
set -euo pipefail
store_tool=$1
fail() { echo "fat: $1" >&2; exit 1; }
[ -e /dev/fuse ] || { echo "fat: no /dev/fuse on this machine to mount a FAT through" >&2; exit 77; }
work=$(mktemp -d)
mnt=$work/stick
cleanup() {
  fusermount -u "$mnt" 2>/dev/null || umount -l "$mnt" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$mnt"
dd if=/dev/zero of="$work/fat.img" bs=1M count=8 status=none
mkfs.vfat "$work/fat.img" >/dev/null
fusefat -o rw+ "$work/fat.img" "$mnt" >"$work/fusefat.log" 2>&1 || fail "fusefat could not mount: $(cat "$work/fusefat.log")"
for _ in $(seq 50); do mountpoint -q "$mnt" && break; sleep 0.1; done
mountpoint -q "$mnt" || fail "the FAT is not mounted at $mnt"
export XDG_CONFIG_HOME=$mnt
store=$mnt/Kibora/Kibora.conf

"$store_tool" save Ensoba 110 || fail "the first save failed"
"$store_tool" save Tuka ユーロ || fail "a second save failed"
[ "$("$store_tool" read Ensoba)" = 110 ] || fail "the rate did not read back: $(cat "$store")"
[ "$("$store_tool" read Tuka)" = ユーロ ] || fail "the unit did not read back: $(cat "$store")"

# A store that is not text (UTF-16, as an editor saved it): kept aside by a
# checked rename, the new store written, the old bytes whole beside it.
rm "$store"
printf '\xff\xfe[\0S\0' >"$store"
"$store_tool" save Ensoba 111 2>"$work/kept.log" || fail "the save over a store that is not text failed"
grep -q "kept aside: $store.unreadable" "$work/kept.log" || fail "not told where it was kept: $(cat "$work/kept.log")"
[ "$(xxd -p "$store.unreadable")" = fffe5b005300 ] || fail "the kept bytes differ: $(xxd -p "$store.unreadable")"
[ "$("$store_tool" read Ensoba)" = 111 ] || fail "the new store does not read: $(cat "$store")"
# A second time: the first kept file stays, the next name is taken.
rm "$store"
printf '\xff\xfe' >"$store"
"$store_tool" save Ensoba 112 2>/dev/null || fail "the second keeping aside failed"
[ -f "$store.unreadable.1" ] || fail "the second kept store is not beside the first: $(ls -a "$mnt/Kibora")"
[ "$(xxd -p "$store.unreadable")" = fffe5b005300 ] || fail "the first kept store was replaced"
[ -z "$(find "$mnt/Kibora" -name '.Kibora.conf.*')" ] || fail "temp files left: $(ls -a "$mnt/Kibora")"
echo "fat: passed"
