#!/usr/bin/env bash
# Builds the browser version into build-web/ (build-web/dist holds everything a static host needs).
# The content comes from the desktop build (its tools generate the sounds, sprites and tables), so
# that is built first, its content targets only.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PECKISH_BUILD_DIR:-$ROOT/build}"
WEB="${PECKISH_WEB_BUILD_DIR:-$ROOT/build-web}"
JOBS="${PECKISH_JOBS:-$(nproc)}"
"$ROOT/scripts/web-sources.sh" "$WEB/sources"
if [ ! -f "$BUILD/Makefile" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" -j "$JOBS" --target content_copy bird_skins sound_clips config_tables ui_sprites
# Debian's emscripten runs its JavaScript optimiser with the system's node, which finds the optimiser's
# modules only through Debian's module folder.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
if [ ! -f "$WEB/cmake/Makefile" ]; then
    launcher=()
    if command -v ccache >/dev/null; then launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    emcmake cmake -S "$ROOT" -B "$WEB/cmake" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
        -DPECKISH_WEB_SOURCES="$WEB/sources" -DPECKISH_WEB_CONTENT="$BUILD/content" \
        -DPECKISH_WEB_DIST="$WEB/dist" >/dev/null
fi
cmake --build "$WEB/cmake" -j "$JOBS" --target web_dist
