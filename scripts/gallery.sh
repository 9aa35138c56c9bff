#!/usr/bin/env bash
# Screenshots of the moments a player judges the game by, for a reviewer to look through:
#   scripts/gallery.sh DIR
# writes DIR/NN-name.png (540 x 960, the phone profile with its banner and ads) and DIR/index.txt,
# one line a picture saying what it shows. The runs are scripted (scripts/gallery/*.txt) or played
# by the bot, each from a fresh store. Each is played twice, offscreen: once to find the frames of
# its moments in the trace, then again, identically, writing those frames; a run draws only the
# frames it writes, so the whole gallery takes a few seconds once the program is built.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PECKISH_BUILD_DIR:-$ROOT/build}"
JOBS="${PECKISH_JOBS:-4}"
if [ $# -ne 1 ]; then
    echo "usage: scripts/gallery.sh DIR" >&2
    exit 2
fi
OUT="$1"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"

"$ROOT/scripts/deps.sh" python3
if [ ! -f "$BUILD/Makefile" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# The program and the assets it loads (tables, sprites, sounds, bird skins are made at build time).
cmake --build "$BUILD" -j "$JOBS" --target peckish config_tables ui_sprites sound_clips bird_skins >/dev/null
GAME="$BUILD/app/peckish"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
: >"$OUT/index.txt"

# note NAME WHAT: the index line of a picture.
note() { printf '%s.png  %s\n' "$1" "$2" >>"$OUT/index.txt"; }

# scenario RUN FRAMES "MOMENT=SPEC ..." ARGS...: plays the run, finds its moments (see
# scripts/gallery/moments.py), plays it again writing them as DIR/MOMENT.png.
scenario() {
    local run="$1" frames="$2" specs="$3"
    shift 3
    mkdir -p "$WORK/$run"
    "$GAME" --frames "$frames" --data "$WORK/$run/data1" --trace "$WORK/$run/trace.jsonl" \
        --screenshot "$WORK/$run/last.png" "$@" 2>>"$WORK/$run/log.txt"
    # shellcheck disable=SC2086
    python3 "$ROOT/scripts/gallery/moments.py" "$WORK/$run/trace.jsonl" $specs >"$WORK/$run/moments.txt"
    local list
    list="$(cut -d' ' -f1 "$WORK/$run/moments.txt" | sort -n -u | paste -sd, -)"
    [ -n "$list" ] || return 0
    "$GAME" --frames "$frames" --data "$WORK/$run/data2" --screenshot "$WORK/$run/shot.png" \
        --screenshot-frames "$list" "$@" 2>>"$WORK/$run/log.txt"
    while read -r frame name; do
        cp "$WORK/$run/shot-$frame.png" "$OUT/$name.png"
    done <"$WORK/$run/moments.txt"
}

# The first climb of a newcomer on level 1: the start, a charge, the first flight with its hint,
# Perfect, a Perfect combo, Great, a fall to the floor, the interstitial and the fail screen after it.
scenario climb 700 "01-start-hint=frame:3 02-charge=frame:6 03-flight-peck-hint=ball:BallState_Run+12
    04-perfect=bus:GAME_GRADE:2,1+6 05-perfect-combo=bus:GAME_GRADE:2,2+6 06-great=bus:GAME_GRADE:1,0+6
    07-death=ball:BallState_Dead-4 08-death-ad=ball:BallState_Dead+3
    09-fail-after-ad=ad:OnInterstitialDismissedEvent+6" \
    --script "$ROOT/scripts/gallery/climb.txt"
note 01-start-hint "level 1 before the first launch: the start hint and the hand"
note 02-charge "the first charge, dragged deep: the bird leans into it and shakes"
note 03-flight-peck-hint "the first flight: Tap to peck! above the bird"
note 04-perfect "a Perfect at the top of a hop, its points"
note 05-perfect-combo "a second Perfect in a row: the combo x2"
note 06-great "a Great"
note 07-death "a launch with no peck: the bird falls to the floor"
note 08-death-ad "the interstitial after the death"
note 09-fail-after-ad "the fail screen once the interstitial is closed: score and best"

# Level 19: glass panes shatter as the bird flies through them, and a peck breaks a crate.
echo '{"unlockLevel": 19, "_currentEnterLv": 19}' >"$WORK/level19.json"
scenario break 80 "10-glass=sound:glassbroken+4 11-crate=sound:broken+14" \
    --script "$ROOT/scripts/gallery/break.txt" --prefs "$WORK/level19.json"
note 10-glass "level 19: a glass pane shattering"
note 11-crate "level 19: a crate broken by a peck"

# The bot finishes level 1: the final jump, the chest in view with its hint, the payout counted beside
# the purse, and the start of level 2.
scenario finish 1200 "12-final-jump=ball:BallSate_JumpToFloor+30 13-chest-in-view=ball:BallState_GetBonus+10
    14-payout=ball:BallState_ShowBonusCoin+70 15-next-level=bus:GAME_LEVEL_START:2+2" --bot
note 12-final-jump "the final jump onto the end platform"
note 13-chest-in-view "the chest swing has ended: the chest in view, Tap to open"
note 14-payout "the payout: coins out of the chest, +N beside the purse"
note 15-next-level "the next level's start"

# Every screen, opened over the game at start-up and taken once the banner has loaded (about frame
# 180), so that the pictures show whether a control sits under it.
n=16
for screen in MainUI FailUI SettingUI SkinUI StoreUI; do
    "$GAME" --frames 240 --data "$WORK/screen-$screen" --screen "$screen" \
        --screenshot "$OUT/$n-screen-$screen.png" 2>>"$WORK/screens.txt"
    note "$n-screen-$screen" "the $screen screen, with the banner"
    n=$((n + 1))
done

missing=0
while read -r file _; do
    [ -f "$OUT/$file" ] || {
        echo "gallery: $file was not made (its run did not reach the moment)" >&2
        missing=1
    }
done <"$OUT/index.txt"
echo "gallery: $(wc -l <"$OUT/index.txt") pictures in $OUT (see index.txt)"
exit "$missing"
