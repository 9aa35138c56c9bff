#!/usr/bin/env bash
# Fetches the sources of the libraries the web build compiles itself (Bullet, SQLite, Dear ImGui) as
# Debian source packages and unpacks them into DIR (default build-web/sources), once. apt-get reads a
# private list of deb-src entries made from the machine's own Debian sources, so the system's
# package lists are left alone. SQLite's one-file amalgamation is generated from its source tree.
# Usage: scripts/web-sources.sh [DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DIR="$(mkdir -p "${1:-$ROOT/build-web/sources}" && cd "${1:-$ROOT/build-web/sources}" && pwd)"
PACKAGES=(bullet sqlite3 imgui)

# Each package leaves a stamp with its version: nothing is fetched twice.
need=()
for p in "${PACKAGES[@]}"; do
    [ -f "$DIR/$p.stamp" ] || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    APT="$DIR/apt"
    mkdir -p "$APT/sources.list.d" "$APT/lists/partial"
    shopt -s nullglob
    : >"$APT/sources.list.d/deb-src.sources"
    for f in /etc/apt/sources.list.d/*.sources; do
        sed -e 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" >>"$APT/sources.list.d/deb-src.sources"
        echo >>"$APT/sources.list.d/deb-src.sources"
    done
    if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$APT/sources.list.d/deb-src.list" || true
    fi
    opts=(-o "Dir::Etc::SourceParts=$APT/sources.list.d" -o Dir::Etc::SourceList=/dev/null
          -o "Dir::State::Lists=$APT/lists" -o APT::Sandbox::User=root)
    echo "fetching Debian sources: ${need[*]}"
    # A third-party repository without sources fails its part of the update; Debian's parts are what
    # counts, and apt-get source says so when a package cannot be found.
    apt-get update -qq "${opts[@]}" || echo "web-sources: some source lists could not be read; trying anyway" >&2
    (cd "$DIR" && apt-get source --download-only -qq "${opts[@]}" "${need[@]}")
    for p in "${need[@]}"; do
        orig=$(ls "$DIR"/"${p}"_*.orig.tar.* | grep -v -- '-www' | head -n 1)
        rm -rf "${DIR:?}/$p"
        mkdir -p "$DIR/$p"
        tar -xf "$orig" -C "$DIR/$p" --strip-components=1
        basename "$orig" >"$DIR/$p.stamp"
    done
fi

# SQLite ships as a source tree; the build wants the one-file amalgamation (made with tclsh).
if [ ! -f "$DIR/sqlite3/amalgamation/sqlite3.c" ]; then
    echo "generating the SQLite amalgamation"
    mkdir -p "$DIR/sqlite3/amalgamation-build"
    (cd "$DIR/sqlite3/amalgamation-build" &&
        ../configure --disable-tcl --disable-readline >configure.log 2>&1 &&
        make -j "${PECKISH_JOBS:-$(nproc)}" sqlite3.c >make.log 2>&1)
    mkdir -p "$DIR/sqlite3/amalgamation"
    cp "$DIR/sqlite3/amalgamation-build/sqlite3.c" "$DIR/sqlite3/amalgamation-build/sqlite3.h" \
        "$DIR/sqlite3/amalgamation/"
    rm -rf "$DIR/sqlite3/amalgamation-build"
fi
