#!/usr/bin/env bash
# Serves the web build (build-web/dist) with Python's plain static server and prints its address.
# Usage: scripts/serve-web.sh [ADDRESS [PORT]]; the address is 127.0.0.1 unless given (an address
# of this machine on the local network lets a phone there play).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DIST="${PECKISH_WEB_BUILD_DIR:-$ROOT/build-web}/dist"
HOST="${1:-127.0.0.1}"
PORT="${2:-8000}"
[ -f "$DIST/index.html" ] || { echo "no web build in $DIST: run ./play --web or scripts/build-web.sh" >&2; exit 1; }
shown="$HOST"
case "$HOST" in *:*) shown="[$HOST]" ;; esac
echo "Peckish is at http://$shown:$PORT/ (Ctrl-C stops the server)"
exec python3 -m http.server --bind "$HOST" --directory "$DIST" "$PORT"
