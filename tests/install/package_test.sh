#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what it holds: the program, the
# content, the desktop entry and icons, the games section, and dependencies that name the
# libraries the program links.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/peckish_"$version"_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { ls "$work"; fail "no peckish_${version}_ARCH.deb was made"; }

dpkg-deb -c "$deb" >"$work/contents"
for path in ./usr/bin/peckish ./usr/share/peckish/Scenes/Main.json ./usr/share/applications/peckish.desktop \
    ./usr/share/icons/hicolor/48x48/apps/peckish.png ./usr/share/icons/hicolor/256x256/apps/peckish.png; do
    grep -q " $path\$" "$work/contents" || fail "the package lacks $path"
done
[ "$(dpkg-deb -f "$deb" Package)" = peckish ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "package section"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libopenal libbullet libsqlite3; do
    echo "$depends" | grep -q "$lib" || fail "Depends does not name $lib: $depends"
done
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes; Depends: $depends"
