#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine for キボラ, builds it, then starts it or runs the tests.
#   scripts/kibora.sh run    install what the program needs, build it alone, start it
#   scripts/kibora.sh test   install that and what the tests need, build everything, run the whole suite
#   scripts/kibora.sh sanitize   the suite again, built with AddressSanitizer and UBSan
#   scripts/kibora.sh fuzz [SECONDS]   the number-text fuzzer for a bounded time (default 60)
#   scripts/kibora.sh package    validate the desktop files, check the install tree, build the .deb
#   scripts/kibora.sh install    build the .deb and install it (through sudo when not root)
#   scripts/kibora.sh install-check   install the .deb and start the installed program under Xvfb
#   scripts/kibora.sh debian13   the test command and the package step in a fresh Debian 13 root
#   scripts/kibora.sh self-test  the checks of this script's own dead ends
#   scripts/kibora.sh format-check   whether the C++ is in the tree's form (.clang-format)
#   scripts/kibora.sh format     puts it in that form
set -euo pipefail
script_args=("$@")
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# What the program needs to build and run; then what the tests add (a real X
# server and its tools, a window manager, the Wayland compositors users run, locales, a
# screen reader with its speech server and bus, GTK's platform theme).
packages=(cmake g++ make pkg-config libxcb1-dev qt6-base-dev qt6-translations-l10n qt6-wayland
          fonts-ipafont-gothic fonts-noto-cjk)
test_packages=(locales xvfb xauth xdotool xclip x11-utils x11-xkb-utils openbox weston xwayland
               orca speech-dispatcher at-spi2-core dbus-daemon python3-pyatspi qt6-gtk-platformtheme qt6ct
               dosfstools fusefat xxd x11-xserver-utils mutter kwin-wayland kwin-style-breeze)
# Absolute from here on: every step below may run from another folder.
build=$(realpath -m "${KIBORA_BUILD_DIR:-build}")

install_missing() {
  local missing=()
  packages+=("$@")
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  # Nothing is said to be installed before it can be: without a way to root, the advice alone.
  can_be_root || as_root apt-get install "${missing[@]}"
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

can_be_root() {
  [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null
}

# Root runs apt-get itself; anyone else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    {
      echo "This step needs root: $*"
      echo "There is no sudo here. Either run the same command as root:"
      echo "  su -c 'bash $0 ${script_args[*]}'"
      echo "or install sudo and join its group once (then log in again):"
      echo "  su -c 'apt-get update && apt-get install -y sudo && usermod -aG sudo $(id -un)'"
    } >&2
    exit 1
  fi
}

# Always the package just built, even where this version is installed already.
install_deb() {
  local deb
  deb=$(ls "$build"/kibora_*.deb | head -n1)
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$deb"
}

# A build folder an earlier run as root left behind cannot be written by a
# user: say so before CMake fails on it.
check_build_owner() {
  local dir=$1 foreign
  [ -e "$dir" ] || return 0
  foreign=$(find "$dir" -maxdepth 2 ! -user "$(id -u)" -print -quit 2>/dev/null || true)
  [ -z "$foreign" ] && return 0
  {
    echo "$dir belongs to $(stat -c %U "$foreign") (made by an earlier run as root?), and $(id -un) cannot build there."
    echo "Take it back, or remove it and build again:"
    echo "  sudo chown -R $(id -un): '$dir'    (or: sudo rm -rf '$dir')"
  } >&2
  exit 1
}

# Without a display: what to do instead, with what it needs installed.
need_display() {
  [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] && return 0
  {
    echo "キボラ is a desktop program and there is no display to start it on (neither DISPLAY nor WAYLAND_DISPLAY is set)."
    echo "Start it from a desktop session, or under a virtual X server:"
    echo "  sudo apt-get install xvfb xauth && xvfb-run $build/calculator/kibora"
  } >&2
  exit 1
}

compile() {
  local dir=$1
  shift
  [ "$(id -u)" -eq 0 ] || check_build_owner "$dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j"$(nproc)" ${KIBORA_TARGET:+--target "$KIBORA_TARGET"}
}

# The suite, and in CI (CI=true) no skip but those KIBORA_ALLOWED_SKIPS names:
# one "NAME: reason" a line, NAME a test's name (its every skip) or a test's
# name and one QtTest function ("tst_x TestX::fn"). ctest counts a QtTest
# QSKIP as passed and an exit 77 as not run; both are read from its report.
run_suite() {
  local dir=$1 report
  shift
  report=$(mktemp)
  local status=0
  ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --output-junit "$report" "$@" || status=$?
  if [ "$status" -eq 0 ] && [ "${CI:-}" = true ]; then
    check_skips "$report" || status=$?
  fi
  rm -f "$report"
  return "$status"
}

# The skips in a ctest JUnit report, one "NAME" or "NAME FUNCTION" a line.
skips_in() {
  awk '
    /<testcase name="/ { match($0, /name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7) }
    /<testcase / && /status="notrun"/ { print name }
    /SKIP   : / { match($0, /SKIP   : [^ (]+/); print name " " substr($0, RSTART + 9, RLENGTH - 9) }
  ' "$1" | sort -u
}

check_skips() {
  local skip key bad=0
  while IFS= read -r skip; do
    [ -n "$skip" ] || continue
    local allowed=""
    while IFS= read -r key; do
      key=${key%%: *}
      [ -n "$key" ] || continue
      if [ "$skip" = "$key" ] || [ "${skip%% *}" = "$key" ]; then allowed=yes; fi
    done <<<"${KIBORA_ALLOWED_SKIPS:-}"
    if [ -z "$allowed" ]; then
      echo "CI: skipped, and not allowed by .ci/run: $skip" >&2
      bad=1
    else
      echo "CI: skipped, as .ci/run allows: $skip"
    fi
  done < <(skips_in "$1")
  return "$bad"
}

# The self-test sources this file for its functions alone.
[ -z "${KIBORA_SH_FUNCTIONS_ONLY:-}" ] || return 0

case "${1:-}" in
  run)
    install_missing
    # The program alone: the tests' set-up (and what it would warn of) is not run's business.
    KIBORA_TARGET=kibora compile "$build" -DBUILD_TESTING=OFF
    need_display
    exec "$build/calculator/kibora"
    ;;
  test)
    install_missing "${test_packages[@]}"
    compile "$build" -DBUILD_TESTING=ON
    run_suite "$build"
    ;;
  sanitize)
    install_missing "${test_packages[@]}"
    compile "$build-sanitize" -DKIBORA_SANITIZE=ON
    # Any report fails its test: errors abort, leaks make the exit status non-zero.
    # The huge-value case runs smaller here; the allocator makes megabyte rewrites crawl.
    # The screen reader's run is the main suite's: a program slowed down this
    # much only tests how far Orca lags behind it.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    KIBORA_BIG_VALUE_BYTES=65536 \
      run_suite "$build-sanitize" -E '^e2e_screen_reader$'
    ;;
  fuzz)
    install_missing clang libclang-rt-14-dev
    KIBORA_TARGET=fuzz_numtext compile "$build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DKIBORA_FUZZ=ON -DBUILD_TESTING=OFF \
      "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
    cp tests/fuzz/corpus/* "$corpus"/
    "$build-fuzz/fuzz_numtext" -max_total_time="${2:-60}" -print_final_stats=1 \
      -artifact_prefix="$build-fuzz/" "$corpus"
    ;;
  package)
    install_missing dpkg-dev desktop-file-utils appstream lintian locales man-db groff-base
    compile "$build" -DCMAKE_INSTALL_PREFIX=/usr
    # Both manual pages render without a warning (Japanese in a Japanese locale).
    mkdir -p "$build/locale"
    [ -d "$build/locale/ja_JP.UTF-8" ] || localedef -i ja_JP -f UTF-8 "$build/locale/ja_JP.UTF-8"
    for page in data/man/kibora.1 data/man/ja/kibora.1; do
      warnings=$(LOCPATH=$build/locale LC_ALL=ja_JP.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
      [ -z "$warnings" ] || { echo "$page: $warnings" >&2; exit 1; }
    done
    # File times from the last commit, so the same source gives the same package.
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0)
    export SOURCE_DATE_EPOCH
    desktop-file-validate data/jp.kibora.Kibora.desktop
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    DESTDIR=$stage cmake --install "$build" >/dev/null
    # The installed tree checked as lintian checks it (validate-tree). No
    # homepage exists to name: where the validator warns of that (AppStream
    # 1.0; the older one knows no such tag), that one warning is shown as a
    # note, and any other problem fails here, since lintian's hint for it
    # cannot tell one problem from another.
    report=$(appstreamcli validate-tree --no-net "$stage" 2>&1 || true)
    if grep -qE '^[[:space:]]*W: .*url-homepage-missing' <<<"$report"; then
      appstreamcli validate-tree --no-net --override=url-homepage-missing=info "$stage"
    else
      appstreamcli validate-tree --no-net "$stage"
    fi
    for f in bin/kibora share/applications/jp.kibora.Kibora.desktop share/metainfo/jp.kibora.Kibora.metainfo.xml \
             share/icons/hicolor/scalable/apps/jp.kibora.Kibora.svg share/icons/hicolor/48x48/apps/jp.kibora.Kibora.png; do
      [ -e "$stage/usr/$f" ] || { echo "cmake --install did not put $f" >&2; exit 1; }
    done
    # The icon draws its letters as strokes: no font it does not ship decides how it looks.
    ! grep -q '<text' "$stage/usr/share/icons/hicolor/scalable/apps/jp.kibora.Kibora.svg" ||
      { echo "the icon draws text in a font the package does not carry" >&2; exit 1; }
    # The guide's pictures: each one it names is installed, and nothing it does not name.
    help=$stage/usr/share/kibora/help
    for ref in $(grep -oE '(src|srcset)="[^" ]+' "$help/index.html" | cut -d'"' -f2); do
      [ -f "$help/$ref" ] || { echo "the guide shows $ref, which is not installed" >&2; exit 1; }
    done
    for shot in $(cd "$stage/usr/share/kibora" && find screenshots -name '*.png'); do
      grep -q "\.\./$shot" "$help/index.html" || { echo "$shot is installed but the guide does not show it" >&2; exit 1; }
    done
    rm -f "$build"/kibora_*.deb
    (cd "$build" && cpack -G DEB)
    ls "$build"/kibora_*.deb
    # Debian's own checks, info tags included: none at all (overrides carry their reason).
    lintian --fail-on error,warning,info --display-info --info "$build"/kibora_*.deb
    # Made again from the same tree, the package is the same to the byte.
    deb=$(ls "$build"/kibora_*.deb)
    first=$(sha256sum "$deb" | cut -d' ' -f1)
    (cd "$build" && cpack -G DEB >/dev/null)
    [ "$(sha256sum "$deb" | cut -d' ' -f1)" = "$first" ] || { echo "the package is not reproducible" >&2; exit 1; }
    # And from a copy of the tree in another folder, built there (in the same
    # place within it: the generated code names the sources relative to the
    # build), as root by another user: the same to the byte, and no path of
    # either in any installed file.
    again=$(mktemp -d /tmp/kibora-again.XXXXXX)
    trap 'rm -rf "$stage" "$again"' EXIT
    mkdir "$again/kibora"
    git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$again/kibora"
    other=$again/kibora/${build#"$PWD"/}
    [ "$other" != "$again/kibora/$build" ] || other=$again/kibora/build
    builder=(env) who=$(id -un)
    if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
      who=nobody
      chmod 755 "$again"
      chown -R "$who:" "$again/kibora"
      builder=(setpriv --reuid="$who" --regid="$(id -g "$who")" --clear-groups env HOME="$again")
    fi
    "${builder[@]}" cmake -S "$again/kibora" -B "$other" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DBUILD_TESTING=OFF >/dev/null
    "${builder[@]}" cmake --build "$other" -j"$(nproc)" >/dev/null
    (cd "$other" && "${builder[@]}" cpack -G DEB >/dev/null)
    cmp "$deb" "$other"/kibora_*.deb || {
      echo "the package differs when made in another folder ($again/kibora, built in $other)" >&2
      exit 1
    }
    mkdir "$again/unpacked"
    dpkg-deb -x "$deb" "$again/unpacked"
    for path in "$PWD" "$build" "$again"; do
      if found=$(grep -rlaF "$path" "$again/unpacked"); then
        echo "installed files name the build's folder $path: $found" >&2
        exit 1
      fi
    done
    echo "package: the same to the byte from $PWD as $(id -un) and from $again/kibora as $who; no build path in it"
    ;;
  install)
    bash "$0" package
    install_deb
    echo "キボラ is installed: start it from the desktop menu, or run kibora"
    ;;
  install-check)
    install_missing "${test_packages[@]}"
    install_deb
    dpkg-deb -f "$(ls "$build"/kibora_*.deb | head -n1)" Depends
    bash tests/e2e/installed_start.sh /usr/bin/kibora
    ;;
  debian13)
    exec bash scripts/debian13.sh
    ;;
  self-test)
    exec bash tests/scripts/kibora_sh.sh
    ;;
  format|format-check)
    # clang-format alone: nothing of the program's set-up is needed for it.
    packages=()
    install_missing clang-format
    tool=$(command -v clang-format-14 || command -v clang-format)
    version=$("$tool" --version | grep -oE 'version [0-9]+' | grep -oE '[0-9]+')
    [ "$version" = 14 ] || echo "note: the tree is kept in the form of clang-format 14 (Debian 12's); $version may differ on a few lines" >&2
    mapfile -t sources < <(git ls-files '*.cpp' '*.h')
    if [ "$1" = format ]; then
      "$tool" -i "${sources[@]}"
    else
      "$tool" --dry-run --Werror "${sources[@]}" || { echo "not in the tree's form: bash scripts/kibora.sh format" >&2; exit 1; }
      echo "format-check: ${#sources[@]} files in the tree's form"
    fi
    ;;
  *)
    echo "usage: $0 run|test|sanitize|fuzz [SECONDS]|package|install|install-check|debian13|self-test|format-check|format" >&2
    exit 2
    ;;
esac
