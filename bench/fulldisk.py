#!/usr/bin/env python3
"""A session on a nearly full disk: the bot plays headless with its data folder on a small tmpfs, and
at the end the store must hold what the run's trace reached (the level last started and the coin
balance last written), with no write of the store having failed. Two disks:

- "3 MB": a 3 MB tmpfs holding only the data folder;
- "1 MB free": a tmpfs on which a first session made the store, then filled up by another file until
  only 1 MB is left, for a second session.

While each session runs the script watches the store's write-ahead log and the free space. Needs root
(it mounts the tmpfs under a fresh temporary folder and unmounts it again).

    sudo bench/fulldisk.py [FRAMES]      (default 30000 frames a session; build first with ./test)
"""
import json
from contextlib import closing
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = os.path.join(os.environ.get("PECKISH_BUILD_DIR", os.path.join(ROOT, "build")), "app", "peckish")


def run_session(data, trace, frames, seed):
    """Runs the bot; returns its stderr, the largest log seen and the least free space seen."""
    game = subprocess.Popen([GAME, "--headless", "--bot", "--frames", str(frames), "--seed", str(seed),
                             "--data", data, "--trace", trace],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    largest_log, least_free = 0, None
    wal = os.path.join(data, "prefs.sqlite-wal")
    while game.poll() is None:
        try:
            largest_log = max(largest_log, os.path.getsize(wal))
        except OSError:
            pass
        s = os.statvfs(data if os.path.isdir(data) else os.path.dirname(data))
        free = s.f_bavail * s.f_frsize
        least_free = free if least_free is None else min(least_free, free)
        time.sleep(0.005)
    return game.stderr.read(), game.returncode, largest_log, least_free


def reached(trace):
    coins, level = None, None
    with open(trace, errors="replace") as f:
        for line in f:
            try:
                j = json.loads(line)
            except ValueError:
                continue
            if j.get("event") == "coins":
                coins = j["balance"]
            elif j.get("event") == "bus" and j.get("name") == "GAME_LEVEL_START":
                level = j["payload"][0]
    return coins, level


def saved(data):
    with closing(sqlite3.connect(os.path.join(data, "prefs.sqlite"))) as db:
        values = dict(db.execute("SELECT key, value FROM prefs"))
    return int(values.get("Coin", 0)), int(values.get("unlockLevel", 1))


def check(name, data, trace, frames, seed, work):
    err, status, largest_log, least_free = run_session(data, trace, frames, seed)
    coins, level = reached(trace)
    s_coins, s_level = saved(data)
    failed_writes = [line for line in err.splitlines() if "preference store" in line and "[Error]" in line]
    # A session that ends during a chest's payout has the bonus counted but not yet stored with its
    # level: the level is then the one the trace started and the coins at most that bonus behind.
    ok = status == 0 and not failed_writes and s_level == level and 0 <= coins - s_coins <= 50
    print(f"{name}: {frames} frames, exit {status}; trace reached level {level} with {coins} coins, the store "
          f"holds level {s_level} with {s_coins}; largest log {largest_log / 1024:.0f} KB, least free space "
          f"{least_free / 1024:.0f} KB; {len(failed_writes)} failed store writes: {'ok' if ok else 'FAILED'}")
    for line in failed_writes[:5]:
        print("  " + line)
    return ok


def main():
    frames = int(sys.argv[1]) if len(sys.argv) > 1 else 30000
    if os.geteuid() != 0:
        print("fulldisk.py mounts tmpfs file systems: run it as root")
        return 2
    work = tempfile.mkdtemp(prefix="peckish-fulldisk-")
    disk = os.path.join(work, "disk")
    os.mkdir(disk)
    ok = True
    try:
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=3m", "tmpfs", disk], check=True)
        ok = check("3 MB", os.path.join(disk, "data"), os.path.join(work, "a.jsonl"), frames, 1, work) and ok
        subprocess.run(["umount", disk], check=True)

        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64m", "tmpfs", disk], check=True)
        data = os.path.join(disk, "data")
        subprocess.run([GAME, "--headless", "--bot", "--frames", "5000", "--data", data],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        s = os.statvfs(disk)
        filler = s.f_bavail * s.f_frsize - 1024 * 1024
        with open(os.path.join(disk, "filler"), "wb") as f:
            while filler > 0:
                n = min(filler, 1 << 20)
                f.write(b"\0" * n)
                filler -= n
        ok = check("1 MB free", data, os.path.join(work, "b.jsonl"), frames, 2, work) and ok
    finally:
        subprocess.run(["umount", disk], stderr=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
