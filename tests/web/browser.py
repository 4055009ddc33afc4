#!/usr/bin/python3
"""The web build's page in Debian's headless chromium, WebGL through SwiftShader, served from
127.0.0.1 by Python's own static server:
  - the intro, after clicks, matches the desktop game's intro picture (a per-channel tolerance;
    on a failure the page's picture and a diff picture are written beside the test);
  - a scripted game (the story skipped, the lever dragged, shots fired) changes the HUD's score;
  - a recording picked in the page plays to its end, prints the desktop game's line and offers
    to play again;
  - Escape ends a game, and the page offers another;
  - none of these leaves an error on the console;
  - without WebGL the page says so in words.
Reports itself skipped (77) without a web build (tools/web/build.sh).
Usage: browser.py --desktop-picture PROGRAM --game PITFLING --data DATA_DIR [--out FOLDER]
                  [--only play|replay|no-webgl]"""

import argparse
import contextlib
import http.server
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SITE = os.path.join(TOP, "build-web")
GOLDENS = os.path.join(TOP, "tests", "replays")

# The desktop game draws in 5-6-5 colour without multisampling on Mesa's software renderer; the
# page in 8-8-8 with WebGL's multisampling, which dims the text's thin strokes and spreads them. Both
# pictures are compared through a 3 x 3 box blur: a channel may then differ by this much...
CHANNEL_TOLERANCE = 64
# ... and this share of the pixels by more. (Measured: 11 pixels; the text one pixel off: 1428.)
EDGE_SHARE = 0.0005
INTRO_CLICKS = 3
# A frame of play is compared in 8 x 8 blocks: a block's mean may differ by this much a channel...
BLOCK_TOLERANCE = 40
# ... and this many of the 4800 blocks by more.
BLOCKS_BEYOND = 48

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def skip(why):
    print("SKIP: " + why)
    sys.exit(77)


def need_site_and_browser(site_files=("pitfling.wasm",)):
    """Skips the test (status 77) without the web build's files or chromium to load them in."""
    for needed in site_files:
        if not os.path.exists(os.path.join(SITE, needed)):
            skip("no %s in build-web (bash tools/web/build.sh)" % needed)
    for needed in ("/usr/bin/chromium", "/usr/bin/chromedriver"):
        if not os.path.exists(needed):
            skip(needed + " missing (bash tools/web/build.sh --test installs it)")


def outcome(passed):
    """The test's exit status, after saying how it went: what passed, or how many checks failed."""
    if failures:
        print("%d failed" % len(failures))
        return 1
    print(passed)
    return 0


@contextlib.contextmanager
def static_server(folder):
    """Python's static server on a free port of 127.0.0.1, quiet."""
    class quiet(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **k):
            super().__init__(*a, directory=folder, **k)

        def log_message(self, *a):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), quiet)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


def browser(webgl=True, width=1000, height=720, arguments=()):
    """Headless chromium; arguments are more of chromium's own (a profile folder, say)."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--hide-scrollbars",
                     "--window-size=%d,%d" % (width, height),
                     "--autoplay-policy=no-user-gesture-required", "--force-device-scale-factor=1",
                     *arguments]:
        options.add_argument(argument)
    if webgl:
        options.add_argument("--use-angle=swiftshader")
        options.add_argument("--enable-unsafe-swiftshader")
    else:
        options.add_argument("--disable-3d-apis")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def console_errors(driver):
    return [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]


def canvas_picture(driver):
    from PIL import Image
    import io
    from selenium.webdriver.common.by import By
    png = driver.find_element(By.ID, "canvas").screenshot_as_png
    return Image.open(io.BytesIO(png)).convert("RGB")


def lit_pixels(picture, box=None):
    region = picture.crop(box) if box else picture
    return sum(1 for p in region.getdata() if max(p) > 60)


def wait_for(condition, seconds, step=0.2):
    end = time.time() + seconds
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


def page_message(driver):
    return driver.execute_script(
        "var m = document.getElementById('message');"
        "return m.className === 'shown' ? m.innerText : '';")


def click_at(driver, x, y):
    """A left click at the game's pixel (x, y), wherever the canvas stands and however large."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    canvas = driver.find_element(By.ID, "canvas")
    w, h = canvas.size["width"], canvas.size["height"]
    ActionChains(driver).move_to_element_with_offset(
        canvas, x * w / 640 - w / 2, y * h / 480 - h / 2).click().perform()


def drag(driver, start, end):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    canvas = driver.find_element(By.ID, "canvas")
    w, h = canvas.size["width"], canvas.size["height"]
    at = lambda x, y: (x * w / 640 - w / 2, y * h / 480 - h / 2)
    chain = ActionChains(driver).move_to_element_with_offset(canvas, *at(*start)).click_and_hold()
    steps = 12
    for k in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * k / steps
        y = start[1] + (end[1] - start[1]) * k / steps
        chain = chain.move_to_element_with_offset(canvas, *at(x, y)).pause(0.03)
    chain.release().perform()


def compare_intro(driver, reference_path, out):
    from PIL import Image, ImageChops, ImageFilter
    reference = Image.open(reference_path).convert("RGB")
    got = canvas_picture(driver)
    if not check(got.size == reference.size,
                 "the canvas shows the game's 640 x 480 pixels one to one (%dx%d)" % got.size):
        return
    blurred = lambda p: p.filter(ImageFilter.BoxBlur(1))
    difference = ImageChops.difference(blurred(reference), blurred(got))
    beyond = [i for i, d in enumerate(difference.getdata()) if max(d) > CHANNEL_TOLERANCE]
    share = len(beyond) / (640 * 480)
    if not check(share <= EDGE_SHARE and lit_pixels(got) > 1000,
                 "the intro after %d clicks matches the desktop game's: %.3f %% of the pixels beyond "
                 "%d a channel after a 3x3 blur (at most %.2f %%)" % (INTRO_CLICKS, share * 100, CHANNEL_TOLERANCE,
                                                     EDGE_SHARE * 100)):
        diff = Image.eval(reference, lambda v: v // 3)
        for i in beyond:
            diff.putpixel((i % 640, i // 640), (255, 0, 255))
        got.save(os.path.join(out, "browser_intro.png"))
        diff.save(os.path.join(out, "browser_intro_diff.png"))
        print("     the page's picture and the diff (magenta) are in " + out)


def test_intro_and_play(base, reference_path, out):
    from selenium.webdriver.common.action_chains import ActionChains
    driver = browser()
    try:
        # The intro, one to one, against the desktop game's picture.
        loaded = time.time()
        driver.get(base + "index.html?fit=no")
        shown = wait_for(lambda: lit_pixels(canvas_picture(driver)) > 200, 60)
        check(bool(shown), "the page shows the intro (%.1f s after loading)" % (time.time() - loaded))
        for _ in range(INTRO_CLICKS):
            click_at(driver, 320, 240)
            time.sleep(0.3)
        time.sleep(4)  # the scroll comes to rest
        compare_intro(driver, reference_path, out)
        check(not console_errors(driver), "no console errors in the intro: %s" % console_errors(driver))

        # A scripted game in the canvas scaled to the window: the story skipped, people launched
        # with the lever, shots fired at where they fly. The score at the bottom of the HUD changes.
        driver.get(base + "index.html")
        wait_for(lambda: lit_pixels(canvas_picture(driver)) > 200, 60)
        size = driver.execute_script(
            "var c = document.getElementById('canvas'); return [c.clientWidth, c.clientHeight];")
        check(size[0] != 640 and abs(size[0] * 3 - size[1] * 4) <= 4,
              "the canvas is scaled to the window with 4:3 kept (%d x %d)" % tuple(size))
        ActionChains(driver).send_keys("x").perform()
        time.sleep(1.5)
        before = canvas_picture(driver)
        # The score stands centred near the top of the HUD.
        score_box = lambda p: p.crop((int(p.width * 0.35), int(p.height * 0.03),
                                      int(p.width * 0.65), int(p.height * 0.17)))
        before_score = score_box(before)
        changed = False
        for pull in (420, 300, 500, 350):
            drag(driver, (52, 400), (52 + pull, 400))
            for shot in range(6):
                time.sleep(0.25)
                click_at(driver, 200 + shot * 50, 140 + (shot % 3) * 30)
            time.sleep(2)
            from PIL import ImageChops
            after_score = score_box(canvas_picture(driver))
            if ImageChops.difference(before_score, after_score).getbbox():
                changed = True
                break
        if not check(changed, "a scripted game (lever dragged, shots fired) changes the HUD's score"):
            canvas_picture(driver).save(os.path.join(out, "browser_play.png"))
        else:
            canvas_picture(driver).save(os.path.join(out, "browser_play.png"))
            print("     the page in play: " + os.path.join(out, "browser_play.png"))
        check(not console_errors(driver), "no console errors in play: %s" % console_errors(driver))

        # Escape ends the game, and the page offers another.
        ActionChains(driver).send_keys("\ue00c").perform()
        message = wait_for(lambda: page_message(driver), 10)
        check("Play again" in message, "after Escape the page offers to play again: %r" % message)
    finally:
        driver.quit()


def desktop_picture(args, png, *what):
    """The desktop game's picture of the same moment (tests/web/desktop_picture.cpp)."""
    subprocess.run([args.desktop_picture, args.data, png, *what], check=True,
                   env=dict(os.environ, SDL_VIDEODRIVER="offscreen"))


def compare_frame(got, reference_path, out):
    """A frame of play against the desktop game's: the two renderers rasterise the spikes' edges
    differently, so they are compared in blocks of 8 x 8 pixels, where a piece of the picture
    drawn on one side only (the HUD's handle, the crosshair, a wall) shows at once. Writes the
    page's frame beside the desktop's to OUT either way."""
    from PIL import Image
    reference = Image.open(reference_path).convert("RGB")
    beside = Image.new("RGB", (1290, 480), (40, 40, 40))
    beside.paste(got, (0, 0))
    beside.paste(reference, (650, 0))
    beside.save(os.path.join(out, "browser_beside_desktop.png"))
    print("     the page (left) beside the desktop game (right): " +
          os.path.join(out, "browser_beside_desktop.png"))
    blocks = lambda p: p.resize((80, 60), Image.BOX)
    differences = [max(abs(a - b) for a, b in zip(x, y))
                   for x, y in zip(blocks(got).getdata(), blocks(reference).getdata())]
    beyond = sum(1 for d in differences if d > BLOCK_TOLERANCE)
    print("     blocks beyond %d a channel: %d of 4800; the largest difference %d" %
          (BLOCK_TOLERANCE, beyond, max(differences)))
    return beyond <= BLOCKS_BEYOND


def test_replay_in_page(base, args, work, out):
    """A recording picked in the page plays to its end, prints the desktop game's line, and leaves
    the desktop game's last frame in the canvas. The golden game cut to its first frames (header,
    then five bytes a frame), which SwiftShader plays in a few seconds."""
    from selenium.webdriver.common.by import By
    recording = os.path.join(work, "first_frames.pfr")
    with open(os.path.join(GOLDENS, "shots.pfr"), "rb") as whole, open(recording, "wb") as cut:
        cut.write(whole.read(18 + 120 * 5))
    expected = subprocess.run([args.game, "--replay", recording, "--headless"], cwd=args.data,
                              check=True, capture_output=True, text=True).stdout.strip()
    reference = os.path.join(work, "replay.png")
    desktop_picture(args, reference, "replay", recording)
    driver = browser()
    try:
        driver.get(base + "index.html?fit=no")
        wait_for(lambda: driver.execute_script("return !!window.Module && !!Module.calledRun"), 60)
        driver.find_element(By.ID, "replay").send_keys(recording)
        logged = []

        def summary():
            for entry in driver.get_log("browser"):
                logged.append(entry)
            return [e for e in logged if "checksum" in e["message"]]

        started = time.time()
        lines = wait_for(lambda: summary() or page_message(driver), 240, step=1) and summary()
        print("     the replay took %.0f s in the page" % (time.time() - started))
        check(any(expected in e["message"] for e in lines),
              "a recording picked in the page prints the desktop line: %s" %
              [e["message"] for e in lines])
        message = wait_for(lambda: page_message(driver), 10)
        check("Play again" in message and "over" in message,
              "after the replay the page offers to play again: %r" % message)
        # The offer stands over the canvas, which still shows the replay's last frame.
        driver.execute_script("document.getElementById('message').className = '';")
        check(compare_frame(canvas_picture(driver), reference, out),
              "the replay's last frame in the page matches the desktop game's, HUD included")
        said = [e["message"] for e in logged if "pitfling" in e["message"]]
        check(not said, "the game says nothing of the recording: %s" % said)
        errors = [e["message"] for e in logged if e["level"] == "SEVERE"]
        check(not errors, "no console errors in the replay: %s" % errors)
    finally:
        driver.quit()


def test_without_webgl(base):
    driver = browser(webgl=False)
    try:
        driver.get(base + "index.html")
        message = wait_for(lambda: page_message(driver), 60)
        check("WebGL" in message, "without WebGL the page says so: %r" % message)
        check(not console_errors(driver), "without WebGL, no console errors: %s" % console_errors(driver))
    finally:
        driver.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--desktop-picture", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", default=os.getcwd())
    parser.add_argument("--only", choices=["play", "replay", "no-webgl"])
    args = parser.parse_args()
    args.game, args.desktop_picture, args.data = (os.path.abspath(p) for p in (args.game, args.desktop_picture, args.data))
    need_site_and_browser()
    with tempfile.TemporaryDirectory() as work:
        reference = os.path.join(work, "intro.png")
        desktop_picture(args, reference, "intro", str(INTRO_CLICKS))
        with static_server(SITE) as base:
            if args.only in (None, "play"):
                test_intro_and_play(base, reference, args.out)
            if args.only in (None, "replay"):
                test_replay_in_page(base, args, work, args.out)
            if args.only in (None, "no-webgl"):
                test_without_webgl(base)
    return outcome("the page works in headless chromium")


if __name__ == "__main__":
    sys.exit(main())
