#!/usr/bin/env python3
"""Finds the frames of a run's moments in its trace, for scripts/gallery.sh.

Usage: moments.py TRACE NAME=SPEC...

Each SPEC names the first trace line of a kind, and an offset in frames:
    frame:N                  frame N itself
    ball:STATE               the ball entering STATE (BallState_Run, ...)
    bus:MESSAGE[:A,B]        a bus message, with a payload that starts with A, B when given
    sound:NAME               a sound requested
    ad:EVENT                 an event of the ad layer (OnInterstitialDismissedEvent, ...)
    screen:NAME              a screen shown
followed by +K or -K. Prints "FRAME NAME" for each moment found, and names the ones not found on
standard error (the run did not get there)."""

import json
import re
import sys


def matches(line, kind, arg):
    event = line.get("event")
    if kind == "ball":
        return event == "ball" and line.get("state") == arg
    if kind == "bus":
        name, _, payload = arg.partition(":")
        if event != "bus" or line.get("name") != name:
            return False
        want = [float(v) for v in payload.split(",")] if payload else []
        got = line.get("payload", [])
        return len(got) >= len(want) and all(float(g) == w for g, w in zip(got, want))
    if kind == "sound":
        return event == "sound" and line.get("name") == arg
    if kind == "ad":
        return event == "ad" and line.get("name") == arg
    if kind == "screen":
        return event == "screen shown" and line.get("name") == arg
    raise ValueError("unknown kind of moment: " + kind)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = [json.loads(text) for text in f if text.strip()]
    missing = []
    for item in sys.argv[2:]:
        name, _, spec = item.partition("=")
        m = re.fullmatch(r"(\w+):(.*?)([+-]\d+)?", spec)
        if not m:
            sys.exit("moments.py: cannot read " + item)
        kind, arg, offset = m.group(1), m.group(2), int(m.group(3) or 0)
        if kind == "frame":
            print(int(arg) + offset, name)
            continue
        frame = next((l["frame"] for l in lines if matches(l, kind, arg)), None)
        if frame is None:
            missing.append(name)
        else:
            print(frame + offset, name)
    if missing:
        print("moments not reached: " + ", ".join(missing), file=sys.stderr)


if __name__ == "__main__":
    main()
