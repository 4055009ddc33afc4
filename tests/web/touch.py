#!/usr/bin/python3
"""The page played by a finger, on a phone-sized portrait screen: Debian's headless chromium with
its touch emulation (the Chrome DevTools Protocol's own touch events, which a page cannot tell from
a real screen's), 390 x 844 CSS pixels, WebGL through SwiftShader. Uses browser.py's harness.
  - the layout: the canvas across the whole width with 4:3 kept, the words below it, nothing wider
    than the screen, and the controls as a finger plays them;
  - a game played by touch alone and recorded by the page (?record): eighteen taps through the
    story, then rounds of a drag on the lever and taps where people fly (every other one lifted
    in the same task it touched in, so within one frame). The recording holds every
    frame's pointer and button as the game took them, so it shows exactly what each touch did:
    every touch pressed the button once, no more (no doubled clicks) and no less (a tap shorter
    than a frame still counts), each press with the pointer already where the finger touched
    (mapped to the game's pixels as a mouse's are), so a tap aims there before it fires and a
    touch on the lever grabs it; the lever's presses follow the finger to the right;
  - the game's line at its end (Escape): people launched by the lever, and the score the taps
    made; the desktop game replays the page's recording to the same line, checksum included;
  - the page's picture at that size after the first round, written as touch_portrait.png beside
    the test (--out).
Reports itself skipped (77) without a web build.
Usage: touch.py --game PITFLING [--out FOLDER]"""

import argparse
import base64
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser as harness  # noqa: E402
from browser import check, wait_for  # noqa: E402

SCREEN = (390, 844)
STORY_TAPS = 18
# Where the lever's handle rests, in the game's pixels, and how far each round pulls it.
LEVER = (52, 400)
PULLS = (420, 300, 500, 350)
# Where the taps of a round land, in the game's pixels: across the air the people fly through.
TAPS = [(200 + k * 50, 140 + (k % 3) * 30) for k in range(6)]


def touch(driver, kind, point=None):
    points = [] if point is None else [{"x": point[0], "y": point[1]}]
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def tap(driver, point, hold=0.05):
    touch(driver, "touchStart", point)
    time.sleep(hold)
    touch(driver, "touchEnd")


def instant_tap(driver, point):
    """A tap whose finger lifts in the same task it touched in, so within one frame of the game:
    the page's own touch events, as a screen's would come."""
    driver.execute_script("""
        var c = document.getElementById('canvas');
        var t = new Touch({identifier: 7, target: c, clientX: arguments[0], clientY: arguments[1]});
        var send = function (type, touches) {
          c.dispatchEvent(new TouchEvent(type, {touches: touches, targetTouches: touches,
              changedTouches: [t], bubbles: true, cancelable: true}));
        };
        send('touchstart', [t]);
        send('touchend', []);""", point[0], point[1])


def canvas_box(driver):
    return driver.execute_script(
        "var r = document.getElementById('canvas').getBoundingClientRect();"
        "return [r.left, r.top, r.width, r.height];")


def on_screen(box, game_point):
    """The CSS pixel of the screen where the game's pixel stands, in whole pixels."""
    left, top, width, height = box
    return (round(left + (game_point[0] + 0.5) * width / 640),
            round(top + (game_point[1] + 0.5) * height / 480))


def in_game(box, screen_point):
    """The game's pixel under a CSS pixel of the screen, as SDL maps a mouse's."""
    left, top, width, height = box
    return (int((screen_point[0] - left) * 640 / width), int((screen_point[1] - top) * 480 / height))


def frames_of(recording):
    """(x, y, button) of every frame of a recording (world/replay.h has the layout)."""
    assert recording[:8] == b"PFREPLAY", recording[:8]
    start = 8 + 2 + 1 + recording[10] + 4
    body = recording[start:]
    return [(body[i] | body[i + 1] << 8, body[i + 2] | body[i + 3] << 8, body[i + 4] & 1)
            for i in range(0, len(body) - len(body) % 5, 5)]


def presses(frames):
    """Each press of the button: the pointer in the frames it is held in, from the first, and in
    the frame it is let go in (the finger's last moves may come in that frame)."""
    held, runs = [], []
    for x, y, button in frames:
        if button:
            held.append((x, y))
        elif held:
            runs.append(held + [(x, y)])
            held = []
    if held:
        runs.append(held + [held[-1]])
    return runs


def near(a, b):
    return abs(a[0] - b[0]) <= 1 and abs(a[1] - b[1]) <= 1


def check_layout(driver):
    got = driver.execute_script("""
        var c = document.getElementById('canvas').getBoundingClientRect();
        var side = document.getElementById('side').getBoundingClientRect();
        var shown = function (id) { return getComputedStyle(document.getElementById(id)).display !== 'none'; };
        return {width: document.documentElement.clientWidth, scroll: document.documentElement.scrollWidth,
                canvas: [c.left, c.top, c.width, c.height], side: [side.left, side.top, side.right],
                touch: shown('touch-controls'), mouse: shown('controls'),
                coarse: matchMedia('(pointer: coarse)').matches};""")
    left, top, width, height = got["canvas"]
    check(left == 0 and width == got["width"] and abs(width * 3 / 4 - height) < 1,
          "on a %d x %d portrait screen the canvas fills the width with 4:3 kept (%g x %g at %g)"
          % (SCREEN[0], SCREEN[1], width, height, left))
    check(got["side"][1] >= top + height and got["side"][0] >= 0 and got["side"][2] <= got["width"],
          "the words stand below the canvas, within the screen's width: %s" % got["side"])
    check(got["scroll"] <= got["width"],
          "nothing overflows sideways (%d wide in %d)" % (got["scroll"], got["width"]))
    check(got["coarse"] and got["touch"] and not got["mouse"],
          "the page shows the controls by touch, not the mouse's: %s" % got)


def play_by_touch(driver, box, after_first_round):
    """The story tapped through, then rounds of a lever drag and taps. Returns the touches'
    points in the game's pixels: [('lever', start, end) or ('tap', point), ...]."""
    for _ in range(STORY_TAPS):
        tap(driver, on_screen(box, (320, 240)))
        time.sleep(0.3)
    time.sleep(1.5)
    done = []
    for pull in PULLS:
        start = on_screen(box, LEVER)
        end = on_screen(box, (LEVER[0] + pull, LEVER[1]))
        touch(driver, "touchStart", start)
        steps = 12
        for k in range(1, steps + 1):
            time.sleep(0.05)
            touch(driver, "touchMove", (start[0] + (end[0] - start[0]) * k // steps, start[1]))
        touch(driver, "touchEnd")
        done.append(("lever", in_game(box, start), in_game(box, end)))
        for k, point in enumerate(TAPS):
            time.sleep(0.25)
            at = on_screen(box, point)
            if k % 2:
                instant_tap(driver, at)
            else:
                tap(driver, at, hold=0.02)
            done.append(("tap", in_game(box, at)))
        time.sleep(2)
        if len(done) == 1 + len(TAPS):
            after_first_round()
    return done


def check_recording(frames, touches):
    runs = presses(frames)
    check(len(runs) == len(touches),
          "every touch in play pressed the button once: %d presses for %d touches (the story's %d "
          "taps each counted once, or the lever's first would have been taken as a story tap)"
          % (len(runs), len(touches), STORY_TAPS))
    misplaced = [(t, r[0]) for t, r in zip(touches, runs) if not near(t[1], r[0])]
    check(not misplaced and len(runs) == len(touches),
          "each press begins with the pointer where the finger touched, in the game's pixels "
          "(first: %s at %s): %s" % (touches[0][1], runs[0][0] if runs else None, misplaced))
    drags = [(t, r) for t, r in zip(touches, runs) if t[0] == "lever"]
    followed = [t for t, r in drags if not near(r[-1], t[2]) or
                any(b[0] < a[0] for a, b in zip(r, r[1:]))]
    check(drags and not followed,
          "the lever's presses follow the finger to the right, to where it lifted: %s" % followed)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--out", default=os.getcwd())
    args = parser.parse_args()
    game, data = os.path.abspath(args.game), os.path.join(harness.TOP, "data")
    harness.need_site_and_browser()
    from selenium.webdriver.common.action_chains import ActionChains
    with harness.static_server(harness.SITE) as base, tempfile.TemporaryDirectory() as work:
        driver = harness.browser(width=SCREEN[0], height=SCREEN[1])
        try:
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": SCREEN[0], "height": SCREEN[1], "deviceScaleFactor": 1, "mobile": True})
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                   {"enabled": True, "maxTouchPoints": 1})
            driver.get(base + "index.html?record")
            shown = wait_for(lambda: harness.lit_pixels(harness.canvas_picture(driver)) > 200, 60)
            check(bool(shown), "the page shows the intro on the small screen")
            check_layout(driver)

            def screenshot():
                picture = os.path.join(args.out, "touch_portrait.png")
                driver.save_screenshot(picture)
                print("     the page in play at %d x %d: %s" % (SCREEN[0], SCREEN[1], picture))

            box = canvas_box(driver)
            touches = play_by_touch(driver, box, screenshot)
            logged = []

            def summary():
                logged.extend(driver.get_log("browser"))
                return [e["message"] for e in logged if "checksum" in e["message"]]

            ActionChains(driver).send_keys("\ue00c").perform()
            lines = wait_for(summary, 30, step=0.5)
            check(bool(lines), "the game played by touch ends with its line: %s" % lines)
            line = re.search(r"score (\d+),.*people launched (\d+), checksum \w+",
                             lines[0] if lines else "")
            encoded = wait_for(lambda: driver.execute_script(
                "var a = document.getElementById('recording'); if (!a) return null;"
                "return fetch(a.href).then(r => r.arrayBuffer()).then(b => {"
                "  var s = ''; new Uint8Array(b).forEach(v => s += String.fromCharCode(v));"
                "  return btoa(s); });"), 10)
            check(bool(encoded), "at the end the page offers the game's recording")
            recording = base64.b64decode(encoded or "")
            if recording:
                check_recording(frames_of(recording), touches)
            if line:
                check(int(line.group(2)) >= 1,
                      "the lever, dragged by a finger, launched people: %s" % line.group(2))
                check(int(line.group(1)) > 0,
                      "taps at where people fly scored: score %s" % line.group(1))
            if recording and line:
                path = os.path.join(work, "touch.pfr")
                with open(path, "wb") as out:
                    out.write(recording)
                desktop = subprocess.run([game, "--replay", path, "--headless"], cwd=data,
                                         capture_output=True, text=True).stdout.strip()
                check(desktop == line.group(0),
                      "the desktop game replays the touch game to the same line: %r, page %r"
                      % (desktop, lines[0]))
            errors = [e["message"] for e in logged if e["level"] == "SEVERE"]
            check(not errors, "no console errors in the game by touch: %s" % errors)
        finally:
            driver.quit()
    return harness.outcome("the page plays by touch on a portrait screen")


if __name__ == "__main__":
    sys.exit(main())
