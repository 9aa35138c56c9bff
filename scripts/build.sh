#!/usr/bin/env bash
# Configures and builds the project into build/ (Release with debug info): everything, or only the
# targets named (scripts/build.sh peckish: the program and what it needs).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PECKISH_BUILD_DIR:-$ROOT/build}"
JOBS="${PECKISH_JOBS:-$(nproc)}"
if [ ! -f "$BUILD/Makefile" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
TARGETS=()
for t in "$@"; do TARGETS+=(--target "$t"); done
cmake --build "$BUILD" -j "$JOBS" "${TARGETS[@]}"
