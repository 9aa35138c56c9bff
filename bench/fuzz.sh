#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for a while (10 minutes by
# default), a few at a time, each on one core with its dictionary and its committed seeds. Every run
# writes into a fresh folder under build-fuzz/runs/NAME (new inputs in out/, findings in art/, the
# log in log.txt), so the committed seeds stay unchanged. Prints each target's executions and final
# coverage; exits non-zero when a run ends with a finding.
#
#   bench/fuzz.sh                      # every target, 600 s each, 4 at a time
#   bench/fuzz.sh template script      # only these
#   FUZZ_SECONDS=60 FUZZ_JOBS=2 bench/fuzz.sh
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PECKISH_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${FUZZ_SECONDS:-600}"
JOBS="${FUZZ_JOBS:-4}"
ALL=(table_reader level_record player_data template stored_json script anim sprite_map)
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL[@]}")

"$ROOT/scripts/deps.sh" clang libclang-rt-14-dev
if [ ! -f "$BUILD/Makefile" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DPECKISH_FUZZ=ON \
        -DPECKISH_TESTS=OFF -DPECKISH_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" -j "${PECKISH_JOBS:-$(nproc)}" --target "${TARGETS[@]/#/fuzz_}"

run() {
    local name=$1 dir="$BUILD/runs/$1"
    rm -rf "$dir"
    mkdir -p "$dir/out" "$dir/art"
    "$BUILD/fuzz/fuzz_$name" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -artifact_prefix="$dir/art/" \
        -dict="$ROOT/fuzz/$name.dict" "$dir/out" "$ROOT/fuzz/corpus/$name" >"$dir/log.txt" 2>&1 || true
}

running=0
for name in "${TARGETS[@]}"; do
    run "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
printf '%-14s %14s %8s %8s  %s\n' target executions cov ft outcome
for name in "${TARGETS[@]}"; do
    log="$BUILD/runs/$name/log.txt"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    outcome="no finding"
    if [ -n "$(ls -A "$BUILD/runs/$name/art")" ]; then
        outcome="FINDING: $(ls "$BUILD/runs/$name/art" | tr '\n' ' ')"
        status=1
    fi
    printf '%-14s %14s %8s %8s  %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$outcome"
done
exit $status
