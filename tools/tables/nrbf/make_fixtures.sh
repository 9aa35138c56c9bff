#!/usr/bin/env bash
# Regenerates the config table reference fixtures (MS-NRBF streams) with an independent serializer of
# the format, the BinaryFormatter of the Mono runtime, and checks that the tables our exporter wrote
# load there into the game's config classes.
#
# Usage: tools/tables/nrbf/make_fixtures.sh [BUILD_DIR]   (BUILD_DIR defaults to build/)
# Needs mono-mcs and mono-runtime; without them it says so and does nothing. CI does not run it.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../../.." && pwd)"
BUILD="${1:-$ROOT/build}"
FIXTURES="$ROOT/tests/game/fixtures/config"
CORPUS="$ROOT/fuzz/corpus/table_reader"

if ! command -v mcs >/dev/null || ! command -v mono >/dev/null; then
    echo "make_fixtures: skipped, Mono (mono-mcs, mono-runtime) is not installed"
    exit 0
fi

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mcs -nologo -warnaserror -out:"$WORK/Peckish.Config.exe" "$HERE/ConfigFixtures.cs"

mkdir -p "$FIXTURES" "$CORPUS"
mono "$WORK/Peckish.Config.exe" write "$FIXTURES"
cp "$FIXTURES"/*.bytes "$CORPUS"/
echo "make_fixtures: wrote $(ls "$FIXTURES"/*.bytes | wc -l) fixtures and the fuzz seed corpus"

TOOL="$BUILD/tools/tables/peckish-tables"
TABLES="$BUILD/content/Config"
if [ ! -x "$TOOL" ] || [ ! -d "$TABLES" ]; then
    echo "make_fixtures: no built tables under $BUILD, export check skipped"
    exit 0
fi
failed=0
for table in "$TABLES"/*.bytes; do
    name="$(basename "$table")"
    if ! mono "$WORK/Peckish.Config.exe" check "$table" >"$WORK/reference.json"; then
        echo "make_fixtures: $name does not load in the reference serializer"
        failed=1
        continue
    fi
    "$TOOL" dump "$table" >"$WORK/ours.json"
    if cmp -s "$WORK/reference.json" "$WORK/ours.json"; then
        echo "make_fixtures: $name loads in the reference serializer with the same records"
    else
        echo "make_fixtures: $name loads in the reference serializer with different records"
        diff "$WORK/reference.json" "$WORK/ours.json" | head -5
        failed=1
    fi
done
exit $failed
