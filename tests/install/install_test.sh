#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a player gets: the program runs from any
# folder and finds its content, passes level 1 with the bot, prints its version; the desktop entry
# validates and the icons have the sizes their folders name.
# Usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

[ -x "$prefix/bin/peckish" ] || fail "no program at bin/peckish"
[ -f "$prefix/share/peckish/Scenes/Main.json" ] || fail "no content under share/peckish"
[ -f "$prefix/share/peckish/Config/SkinConfigData.bytes" ] || fail "the generated tables are not installed"

# From another folder, with the build's content out of reach: the program must use its own.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
line=$("$prefix/bin/peckish" --version)
case "$line" in
    "peckish $version"*) ;;
    *) fail "--version printed \"$line\", not \"peckish $version ...\"" ;;
esac
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
    "$prefix/bin/peckish" --headless --bot --frames 2400 --trace "$work/trace.jsonl" 2>"$work/run.log" ||
    { cat "$work/run.log"; fail "the installed program failed"; }
grep -q '"name":"GAME_LEVEL_START","payload":\[2\]' "$work/trace.jsonl" ||
    fail "the installed program's bot did not reach level 2"

desktop=$prefix/share/applications/peckish.desktop
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused the desktop entry"
grep -q '^Categories=Game;ArcadeGame;$' "$desktop" || fail "the desktop entry's categories"
grep -q '^Comment\[zh_CN\]=' "$desktop" || fail "the desktop entry has no Chinese comment"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
count=0
for icon in "$prefix"/share/icons/hicolor/*/apps/peckish.png; do
    folder=$(basename "$(dirname "$(dirname "$icon")")")
    size=$(png_size "$icon")
    [ "$size" = "$folder" ] || fail "$icon is $size"
    count=$((count + 1))
done
for want in 16x16 32x32 48x48 64x64 128x128 256x256 512x512; do
    [ -f "$prefix/share/icons/hicolor/$want/apps/peckish.png" ] || fail "no $want icon"
done
echo "installed and ran from $prefix; $count icons checked"
