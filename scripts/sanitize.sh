#!/usr/bin/env bash
# Builds the game, its tools and tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (`scripts/sanitize.sh thread`: ThreadSanitizer into build-tsan/) and runs the test
# suite there; further arguments go to ctest. Any report fails the test that made it. Leak reports
# are off: the system's OpenGL and sound libraries keep memory to the end of the process.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KIND="address"
if [ "${1:-}" = "address" ] || [ "${1:-}" = "thread" ]; then
    KIND="$1"
    shift
fi
case "$KIND" in
address) BUILD="${PECKISH_BUILD_DIR:-$ROOT/build-asan}" ;;
thread) BUILD="${PECKISH_BUILD_DIR:-$ROOT/build-tsan}" ;;
esac
JOBS="${PECKISH_JOBS:-$(nproc)}"
"$ROOT/scripts/deps.sh" xvfb xauth
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPECKISH_SANITIZE="$KIND" -DPECKISH_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export TSAN_OPTIONS="halt_on_error=1:suppressions=$ROOT/scripts/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
cd "$BUILD"
ctest --output-on-failure -j "$JOBS" "$@"
