#!/usr/bin/env python3
"""Crash safety: kills the game with SIGKILL at random moments of a bot run that plays and buys skins
(--bot-buys-skins), over and over, on one data folder, and after each kill checks the preference
store:

- SQLite's integrity check passes;
- the level never goes back, nor by more than one behind the level the run's trace last started;
- coins spent and skins owned agree: the coins earned (the balance plus the price paid for every skin
  owned, by the game's price rule) never go back (a purchase that spent the coins and lost the skin),
  nor get ahead of what the run's trace earned by more than the one change the trace may not have
  told yet, as large as the largest change seen (a skin owned without its coins spent);
- the worn skin is an owned one.

Once every skin is owned the test sells them all back between two runs (it rewrites the store while
the game is not running), so that there is always something to buy.

    bench/killtest.py [RUNS] [--seed S]      (default 1000 runs; build first with ./test)
"""
import json
from contextlib import closing
import os
import random
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = os.path.join(os.environ.get("PECKISH_BUILD_DIR", os.path.join(ROOT, "build")), "app", "peckish")
STARTING_SKIN = 1001


def catalogue():
    with open(os.path.join(ROOT, "content", "ConfigSrc", "SkinConfigData.csv")) as f:
        return {int(line.split(",")[0]) for line in f.read().splitlines()[1:] if line.strip()}


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def price(owned):
    """The game's price of the next skin with `owned` skins owned, in 32-bit floats as it computes it."""
    x = f32(f32(owned - 1) / f32(5.0))
    return int(f32(f32(x * x) * 200)) + 100


def spent(owned):
    """The coins paid for the skins owned beyond the starting one, bought one after another."""
    return sum(price(k) for k in range(1, owned))


def stored(data, skins):
    with closing(sqlite3.connect(os.path.join(data, "prefs.sqlite"))) as db:
        integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
        has_table = db.execute("SELECT 1 FROM sqlite_master WHERE name = 'prefs'").fetchone()
        # A game killed at its very start may leave a file without its table yet: an empty store.
        values = dict(db.execute("SELECT key, value FROM prefs")) if has_table else {}
    owned = {STARTING_SKIN}
    if "CollectStatusTable" in values:
        table = json.loads(values["CollectStatusTable"])
        owned |= {k for k, v in zip(table.get("keys", []), table.get("values", [])) if v >= 1 and k in skins}
    worn = int(values.get("Skin", STARTING_SKIN))
    return integrity, int(values.get("Coin", 0)), int(values.get("unlockLevel", 1)), owned, worn


def sell_back(data):
    """Every skin but the starting one is taken back, with the game not running."""
    with closing(sqlite3.connect(os.path.join(data, "prefs.sqlite"))) as db:
        db.execute("UPDATE prefs SET value = ? WHERE key = 'CollectStatusTable'",
                   (json.dumps({"keys": [STARTING_SKIN], "values": [1]}, separators=(",", ":")),))
        db.execute("UPDATE prefs SET value = ? WHERE key = 'Skin'", (STARTING_SKIN,))
        db.commit()


def traced(trace):
    """Of a killed run's trace: the coins it earned, its largest gain, the last level started, its
    purchases, and whether it was in the skin shop when it died."""
    earned, largest, level, purchases, in_shop = 0, 0, None, 0, False
    if not os.path.exists(trace):
        return earned, largest, level, purchases, in_shop  # killed before the trace was opened
    with open(trace, errors="replace") as f:
        for line in f:
            try:
                j = json.loads(line)
            except ValueError:
                continue  # the line the kill cut short
            event = j.get("event")
            if event == "coins" and j["change"] > 0:
                earned += j["change"]
                largest = max(largest, j["change"])
            elif event == "purchase":
                purchases += 1
            elif event == "bus" and j.get("name") == "GAME_LEVEL_START":
                level = j["payload"][0]
            elif event in ("screen shown", "screen closed") and j.get("name") == "SkinUI":
                in_shop = event == "screen shown"
    return earned, largest, level, purchases, in_shop


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 and sys.argv[1].isdigit() else 1000
    seed = int(sys.argv[sys.argv.index("--seed") + 1]) if "--seed" in sys.argv else 1
    rng = random.Random(seed)
    skins = catalogue()
    work = tempfile.mkdtemp(prefix="peckish-kill-")
    data, trace = os.path.join(work, "data"), os.path.join(work, "trace.jsonl")
    problems = []
    earned_before, level_before, sold = 0, 1, 0  # sold: coins paid for skins sold back
    purchases = kills_in_shop = sell_backs = largest_change = 0
    start = time.time()
    for run in range(1, runs + 1):
        if os.path.exists(trace):
            os.remove(trace)  # a run killed before it opens its trace leaves none, not the last one's
        game = subprocess.Popen([GAME, "--headless", "--bot", "--bot-buys-skins", "--frames", "1000000000",
                                 "--seed", str(run), "--data", data, "--trace", trace],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.02, 0.5))
        game.send_signal(signal.SIGKILL)
        game.wait()
        if not os.path.exists(os.path.join(data, "prefs.sqlite")):
            continue  # killed before the store was made
        integrity, coins, level, owned, worn = stored(data, skins)
        t_earned, t_largest, t_level, t_purchases, in_shop = traced(trace)
        purchases += t_purchases
        kills_in_shop += in_shop
        earned = coins + spent(len(owned)) + sold
        if integrity != "ok":
            problems.append(f"run {run}: integrity check says {integrity}")
        if earned < earned_before:
            problems.append(f"run {run}: the coins earned went back from {earned_before} to {earned} "
                            f"({coins} coins, {len(owned)} skins owned)")
        # The game writes the store before the trace, so a kill may leave one change stored and not
        # traced: as large as any change seen.
        largest_change = max(largest_change, t_largest)
        if earned > earned_before + t_earned + largest_change:
            problems.append(f"run {run}: {earned} coins earned, more than the {earned_before} before and "
                            f"the {t_earned} the trace earned ({coins} coins, {len(owned)} skins owned)")
        if worn not in owned:
            problems.append(f"run {run}: the worn skin {worn} is not owned")
        if level < level_before:
            problems.append(f"run {run}: the level went back from {level_before} to {level}")
        if t_level is not None and level < t_level - 1:
            problems.append(f"run {run}: level {level} stored, the trace had started level {t_level}")
        earned_before, level_before = earned, level
        if owned >= skins:
            sold += spent(len(owned))
            sell_back(data)
            sell_backs += 1
    print(f"{runs} kills in {time.time() - start:.0f} s: {len(problems)} problems; {purchases} skins bought, "
          f"{kills_in_shop} kills in the skin shop, every skin sold back {sell_backs} times; at the end "
          f"{coins} coins, {earned} earned in all, level {level}, {len(owned)} skins owned")
    for p in problems[:20]:
        print("  " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
