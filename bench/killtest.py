#!/usr/bin/env python3
"""Crash safety: kills the game with SIGKILL at random moments of a bot run, over and over, and after
each kill checks the preference store: SQLite's integrity check passes, and coins, level and owned
skins never go back, neither from one kill to the next nor by more than the last change the run
reported in its trace before it died.

    bench/killtest.py [RUNS] [--seed S]      (default 1000 runs; build first with ./test)
"""
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = os.path.join(os.environ.get("PECKISH_BUILD_DIR", os.path.join(ROOT, "build")), "app", "peckish")


def stored(data):
    with sqlite3.connect(os.path.join(data, "prefs.sqlite")) as db:
        integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
        values = dict((k, v) for k, v in db.execute("SELECT key, value FROM prefs"))
    owned = 0
    if "CollectStatusTable" in values:
        table = json.loads(values["CollectStatusTable"])
        owned = sum(1 for v in table.get("values", []) if v >= 1)
    return integrity, int(values.get("Coin", 0)), int(values.get("unlockLevel", 1)), owned


def traced(trace):
    """The last coin balance and change, and the last level started, of a killed run's trace."""
    coins, change, level = None, 0, None
    with open(trace, errors="replace") as f:
        for line in f:
            try:
                j = json.loads(line)
            except ValueError:
                continue  # the line the kill cut short
            if j.get("event") == "coins":
                coins, change = j["balance"], j["change"]
            elif j.get("event") == "bus" and j.get("name") == "GAME_LEVEL_START":
                level = j["payload"][0]
    return coins, change, level


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 and sys.argv[1].isdigit() else 1000
    seed = int(sys.argv[sys.argv.index("--seed") + 1]) if "--seed" in sys.argv else 1
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="peckish-kill-")
    data, trace = os.path.join(work, "data"), os.path.join(work, "trace.jsonl")
    problems = []
    last = (0, 1, 0)  # coins, level, owned skins after the previous kill
    start = time.time()
    for run in range(1, runs + 1):
        game = subprocess.Popen([GAME, "--headless", "--bot", "--frames", "1000000000", "--seed", str(run),
                                 "--data", data, "--trace", trace],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.02, 0.5))
        game.send_signal(signal.SIGKILL)
        game.wait()
        integrity, coins, level, owned = stored(data)
        t_coins, t_change, t_level = traced(trace)
        if integrity != "ok":
            problems.append(f"run {run}: integrity check says {integrity}")
        if coins < last[0] or level < last[1] or owned < last[2]:
            problems.append(f"run {run}: went back from {last} to {(coins, level, owned)}")
        if t_coins is not None and coins < t_coins - abs(t_change):
            problems.append(f"run {run}: {coins} coins stored, the trace had {t_coins} (last change {t_change})")
        if t_level is not None and level < t_level - 1:
            problems.append(f"run {run}: level {level} stored, the trace had started level {t_level}")
        last = (coins, level, owned)
    print(f"{runs} kills in {time.time() - start:.0f} s: {len(problems)} problems; "
          f"at the end {last[0]} coins, level {last[1]}, {last[2]} skins owned")
    for p in problems[:20]:
        print("  " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
