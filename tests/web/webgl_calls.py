#!/usr/bin/python3
"""What a frame of the page costs WebGL, counted: the golden games replayed in the page (picked
there, as a player would) in Debian's headless chromium with SwiftShader, every WebGL call of
every frame counted (page_frames.py), and no frame may make more than 500 WebGL calls or more than
60 draws. Played: flood.pfr (the water up to the top), shots.pfr, and a crowd: twenty people
launched thirty frames apart and left lying in the room, a recording this test writes and the
desktop game checks (twenty launched). A failure names each game's worst frames: their calls,
their draws and their calls by name.

The counting itself is checked on the floor page (floor.html: frames that only clear and swap):
each of its frames must count its one clear and pass the same limits, so a counter that saw
nothing cannot pass the game. And each replay must end on the desktop game's own line, with a
frame counted for each frame drawn after the first (which the page draws with the start-up, in no
timer), so a replay that did not play cannot pass either.

A game whose frames go over the limits is given up after a score of such frames (unless --whole):
its worst frames so far are named then. Reports itself skipped (77) without a web build
(tools/web/build.sh) or chromium (tools/web/build.sh --test).
Usage: webgl_calls.py --game PITFLING --data DATA_DIR [--whole] [RECORDING...]"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile

import browser
import page_frames

MOST_CALLS = 500
MOST_DRAWS = 60
# Frames over the limits after which a game is given up: enough to be sure, few enough that a
# page drawing today's thousands of calls a frame is done in seconds.
GIVE_UP_AFTER = 20
FLOOR_FRAMES = 60
# The crowd: a launch every this many frames (the world ignores one while the next person still
# walks to the pad, and the first frame's), this many asked for, then frames with all of them in.
CROWD_EVERY = 30
CROWD_ASKED = 21
CROWD_PEOPLE = 20
CROWD_AFTER = 90


def write_crowd(path, seed=7, version="1.0"):
    """A game of launches only: the lever grabbed, pulled and let go every CROWD_EVERY frames,
    the clock ticking every 60 frames, the last frame leaving the game."""
    frames = []
    x, y = 320, 240
    total = CROWD_ASKED * CROWD_EVERY + CROWD_AFTER
    for frame in range(total):
        launch, step = divmod(frame, CROWD_EVERY)
        flags = 4 if frame and frame % 60 == 0 else 0
        if launch < CROWD_ASKED and step < 2:
            x, y = (52 if step == 0 else 202 + (launch * 37) % 250), 400
            flags |= 1
        elif launch >= CROWD_ASKED or step > 2:
            x, y = 320, 240
        if frame == total - 1:
            flags |= 8
        frames.append(struct.pack("<HHB", x, y, flags))
    with open(path, "wb") as out:
        out.write(b"PFREPLAY" + struct.pack("<HB", 1, len(version)) + version.encode() +
                  struct.pack("<I", seed) + b"".join(frames))
    return path


def over_limits(frame):
    return frame[1] > MOST_CALLS or frame[2] > MOST_DRAWS


def worst_frames(stats):
    """The frame with the most calls and, if another, the one with the most draws, in words."""
    said = []
    for kept in (stats["mostCalls"], stats["mostDraws"]):
        if not kept or any(kept["index"] == other["index"] for other, _ in said):
            continue
        names = sorted(kept["names"].items(), key=lambda item: (-item[1], item[0]))
        # The game's frames from 1: its first is drawn with the start-up and counted in none.
        said.append((kept, "the game's frame %d: %d WebGL calls, %d draws; by name: %s" % (
            kept["index"] + 2, kept["total"], kept["draws"],
            ", ".join("%s %d" % item for item in names))))
    return "\n       ".join(words for _, words in said)


def within_limits(label, stats, note=""):
    """Every frame within the limits; on a failure the worst frames by name."""
    frames = stats["frames"]
    over = sum(1 for f in frames if over_limits(f))
    most_calls = max((f[1] for f in frames), default=0)
    most_draws = max((f[2] for f in frames), default=0)
    return browser.check(
        frames and not over,
        "%s: every frame at most %d WebGL calls and %d draws (%d frames%s; the most %d calls, "
        "%d draws%s)%s" % (
            label, MOST_CALLS, MOST_DRAWS, len(frames), note, most_calls, most_draws,
            "; %d frames over" % over if over else "",
            "\n       " + worst_frames(stats) if over else ""))


def check_floor(base):
    """The counter on a page whose every frame is one clear: each frame counted, each passing."""
    stats = page_frames.floor_in_page(base, FLOOR_FRAMES)
    frames = stats["frames"]
    browser.check(len(frames) == FLOOR_FRAMES and all(f[1] == 1 and f[2] == 0 for f in frames),
                  "the floor page: %d frames counted, each its one clear and no draw (%s)" % (
                      len(frames), sorted({(f[1], f[2]) for f in frames})))
    within_limits("the floor page", stats)


def check_game(base, game, data, recording, whole):
    name = os.path.basename(recording)
    desktop = subprocess.run([game, "--replay", recording, "--headless"], cwd=data, check=True,
                             capture_output=True, text=True).stdout.strip()

    def give_up(stats):
        over = sum(1 for f in stats["frames"] if over_limits(f))
        return "given up once %d were over the limits" % GIVE_UP_AFTER if over >= GIVE_UP_AFTER else ""

    stats, line, stopped = page_frames.replay_in_page(base, recording, None if whole else give_up)
    played = int(desktop.split("frames ")[1].split(",")[0])
    if stopped:
        within_limits(name, stats, ", " + stopped)
        return desktop
    # A recording's last frame leaves the game and draws nothing, and its first is drawn in the
    # page's call of the game's main, with the start-up, before the first timer: every frame
    # between is one counted.
    browser.check(line is not None and line.endswith('"%s"' % desktop) and
                  len(stats["frames"]) >= played - 2,
                  "%s plays in the page to the desktop game's line, a frame counted for each "
                  "drawn: %r, %d frames counted of %d" % (name, line, len(stats["frames"]), played))
    browser.check(not stats["errors"], "%s: no console errors: %s" % (name, stats["errors"]))
    within_limits(name, stats)
    return desktop


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--whole", action="store_true",
                        help="play every game to its end, whatever its frames cost")
    parser.add_argument("recordings", nargs="*")
    args = parser.parse_args()
    game, data = os.path.abspath(args.game), os.path.abspath(args.data)
    browser.need_site_and_browser(("pitfling.wasm", "floor.html", "pitfling-floor.wasm"))
    with tempfile.TemporaryDirectory() as work, browser.static_server(browser.SITE) as base:
        check_floor(base)
        recordings = [os.path.abspath(r) for r in args.recordings] or [
            os.path.join(browser.GOLDENS, "flood.pfr"), os.path.join(browser.GOLDENS, "shots.pfr"),
            write_crowd(os.path.join(work, "crowd.pfr"))]
        for recording in recordings:
            line = check_game(base, game, data, recording, args.whole)
            if os.path.basename(recording) == "crowd.pfr" and not args.recordings:
                browser.check("people launched %d," % CROWD_PEOPLE in line,
                              "the crowd's recording launches %d people: %s" % (CROWD_PEOPLE, line))
    return browser.outcome("every frame of the page within %d WebGL calls and %d draws"
                           % (MOST_CALLS, MOST_DRAWS))


if __name__ == "__main__":
    sys.exit(main())
