#!/usr/bin/env bash
# The full soak: an hour of game time played by the bot, headless, from a fresh data folder. It fails
# on a logged error, on objects piling up outside the level, on resident memory at the end more than
# 5 % above its size at minute 5, on a frame at a standstill that costs more than 10 % more per
# behaviour at the end than in minute 5, or on 5 minutes of game time in which no level was passed or
# failed. Build first (./test or scripts/build.sh).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PECKISH_BUILD_DIR:-$ROOT/build}"
exec "$BUILD/app/peckish" --headless --bot --minutes "${1:-60}" 2>/dev/null
