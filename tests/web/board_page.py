#!/usr/bin/python3
"""The page served by a board: the real pitfling-board (--site build-web, a data folder of the
test's own, a free port of 127.0.0.1) and Debian's headless chromium on its page, the page's clock
sped up a hundredfold so that a game's five minutes pass in its 300 frames. Uses browser.py's
harness.
  - the same page from Python's static server shows nothing of a board and asks it nothing (no
    console error);
  - served by the board, the page lists the games on it (the golden games, sent first) best
    first; a game played to its end offers "Send to the board" and sends nothing until it is
    pressed;
  - an empty name is refused in the board's own sentence; a name of HTML and quotes is kept, the
    page says the game's place among the golden games, and the board holds the game with the
    score and checksum the page's own list shows; the name is shown in the board's list as text,
    never as an element;
  - the name is remembered across loads of the page; the day's game, ended by Escape, is sent
    under it onto today's board;
  - "Play" on the board's game plays its recording in the canvas to pitfling-verify's line.
Fails (never skips) when the web build, chromium or the board is missing.
Usage: board_page.py --board PITFLING_BOARD [--out FOLDER]"""

import argparse
import base64
import glob
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser as harness  # noqa: E402
from browser import check, wait_for  # noqa: E402
import kept_games  # noqa: E402

NAME = "<img src=x onerror=alert(1)>\"'"
# The page's clock runs this much faster, so that a game's five minutes pass in fifteen seconds:
# time to launch people and shoot them, so that the game sent has a score.
CLOCK_FACTOR = 20
FAST_CLOCK = """(function () {
  var real = Date.now, start = real.call(Date);
  Date.now = function () { return start + (real.call(Date) - start) * %d; };
})();""" % CLOCK_FACTOR


class board:
    """pitfling-board serving the site, on a port it chose; its log read as it runs."""

    def __init__(self, program, data):
        self.process = subprocess.Popen([program, "--site", harness.SITE, "--data", data, "--port", "0"],
                                        stderr=subprocess.STDOUT, stdout=subprocess.PIPE, text=True,
                                        errors="replace")
        first = self.process.stdout.readline()
        found = re.search(r"listening on 127\.0\.0\.1 port (\d+)", first)
        if not found:
            self.process.kill()
            raise SystemExit("FAIL the board did not start: " + first + self.process.stdout.read())
        self.base = "http://127.0.0.1:%s/" % found.group(1)
        self.log = []
        threading.Thread(target=lambda: self.log.extend(self.process.stdout), daemon=True).start()

    def read(self, path):
        with urllib.request.urlopen(self.base + path, timeout=30) as response:
            return response.read()

    def submit(self, recording, name):
        request = urllib.request.Request(self.base + "api/games?name=" + urllib.parse.quote(name, safe=""),
                                         data=recording, method="POST",
                                         headers={"Content-Type": "application/octet-stream"})
        with urllib.request.urlopen(request, timeout=60) as response:
            return response.status

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


def ordinal(n):
    return "%d%s" % (n, "th" if n % 100 in (11, 12, 13) else {1: "st", 2: "nd", 3: "rd"}.get(n % 10, "th"))


def board_listed(driver, list_id):
    return driver.execute_script("""
        return Array.from(document.querySelectorAll('#' + arguments[0] + ' li')).map(function (li) {
          return {id: li.dataset.id, score: li.dataset.score, checksum: li.dataset.checksum,
                  name: li.querySelector('.name').textContent, play: !!li.querySelector('button.play')};
        });""", list_id)


def answer_shown(driver):
    return driver.execute_script(
        "var a = document.getElementById('send-answer').textContent;"
        "return a && a !== 'Sending\\u2026' ? a : '';")


def send_as(driver, name):
    field = driver.find_element("id", "send-name")
    field.clear()
    if name:
        field.send_keys(name)
    driver.execute_script("document.getElementById('send-answer').textContent = '';")
    driver.find_element("id", "send-button").click()
    return wait_for(lambda: answer_shown(driver), 30) or ""


def play(driver):
    """People launched with the lever and shot where they fly, until the game is over."""
    for pull in (420, 300, 500, 350, 450, 380):
        if kept_games.shown(driver, "end-again"):
            return
        harness.drag(driver, (52, 400), (52 + pull, 400))
        for shot in range(6):
            time.sleep(0.2)
            harness.click_at(driver, 200 + shot * 50, 140 + (shot % 3) * 30)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--board", required=True)
    parser.add_argument("--out", default=os.getcwd())
    args = parser.parse_args()
    program = os.path.abspath(args.board)
    verifier = os.path.join(os.path.dirname(program), "pitfling-verify")
    missing = [path for path in (os.path.join(harness.SITE, "pitfling.wasm"), program, verifier,
                                 "/usr/bin/chromium", "/usr/bin/chromedriver")
               if not os.path.exists(path)]
    if missing:
        print("FAIL missing: %s (the web build is bash tools/web/build.sh --test)" % ", ".join(missing))
        return 1
    started = time.time()
    logged = []
    with tempfile.TemporaryDirectory() as work:
        profile, downloads, data = (os.path.join(work, part) for part in ("profile", "downloads", "data"))
        os.makedirs(downloads)
        os.makedirs(data)
        server = board(program, data)
        driver = harness.browser(arguments=["--user-data-dir=" + profile])
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FAST_CLOCK})
        try:
            # The page elsewhere is the page alone: no board shown, no /api/ asked for.
            with harness.static_server(harness.SITE) as elsewhere:
                kept_games.start_page(driver, elsewhere + "index.html?fit=no")
                time.sleep(1)
                asked = driver.execute_script(
                    "return performance.getEntriesByType('resource').map(function (r) { return r.name; })"
                    ".filter(function (n) { return n.indexOf('/api/') >= 0; });")
                check(not kept_games.shown(driver, "board") and asked == [] and
                      not harness.console_errors(driver),
                      "served by another server the page shows no board and asks it nothing: %s" % asked)

            # Games already on the board, sent before the page's: the page's game is placed
            # among them, and the lists are drawn best first.
            goldens = sorted(glob.glob(os.path.join(harness.GOLDENS, "*.pfr")))
            golden_scores = []
            for path in goldens:
                with open(path, "rb") as recording:
                    check(server.submit(recording.read(), "golden") == 201, "the board keeps " + path)
                line = subprocess.run([verifier, path], capture_output=True, text=True).stdout
                golden_scores.append(int(re.match(r"score (\d+)", line).group(1)))
            kept_games.start_page(driver, server.base + "index.html?fit=no")
            check(bool(wait_for(lambda: kept_games.shown(driver, "board"), 20)),
                  "served by the board the page shows the board")
            listed = wait_for(lambda: board_listed(driver, "board-all"), 10) or []
            check([int(g["score"]) for g in listed] == sorted(golden_scores, reverse=True) and
                  not kept_games.shown(driver, "board-all-none") and
                  kept_games.shown(driver, "board-day-none"),
                  "the page lists the board's games best first, and says today's board holds none: %s"
                  % listed)
            kept_games.skip_story(driver)
            time.sleep(1)
            play(driver)
            check(bool(wait_for(lambda: kept_games.shown(driver, "end-again"), 90, step=0.5)),
                  "the game ends (%.0f s in)" % (time.time() - started))
            kept = wait_for(lambda: kept_games.listed(driver, "best-games"), 20) or [{}]
            check(bool(wait_for(lambda: kept_games.shown(driver, "send"), 10)),
                  "the end screen offers \"Send to the board\"")
            check(len(json.loads(server.read("api/boards/all"))["games"]) == len(goldens),
                  "nothing is sent before the player presses it")

            said = send_as(driver, "")
            check(said == "The name is empty.", "an empty name: the board's sentence shown: %r" % said)
            said = send_as(driver, NAME)
            score = int(kept[0].get("score", -1))
            # Ties go to the game sent first.
            place = 1 + sum(1 for golden in golden_scores if golden >= score)
            check(said == ordinal(place) + " of all",
                  "the name of HTML and quotes: the game's place among the board's shown: %r" % said)
            check(driver.execute_script("return document.getElementById('send-button').disabled"),
                  "a game sent is not offered again")
            games = json.loads(server.read("api/boards/all"))["games"]
            ours = [g for g in games if g["name"] == NAME]
            check(len(games) == len(goldens) + 1 and len(ours) == 1 and score > 0 and
                  ours[0]["score"] == score and ours[0]["checksum"] == kept[0].get("checksum") and
                  games.index(ours[0]) == place - 1,
                  "the board holds the game under its name with the page's score %d and checksum, "
                  "placed %s: %s" % (score, ordinal(place), games))
            game = ours[0] if ours else {"id": 0}
            shown = wait_for(lambda: len(board_listed(driver, "board-all")) == len(games) and
                             board_listed(driver, "board-all"), 10) or []
            check([g["id"] for g in shown] == [str(g["id"]) for g in games] and
                  [g["name"].strip() for g in shown] == [g["name"] for g in games],
                  "the page's board list, drawn again, shows the board's games best first under "
                  "their names: %s" % shown)
            check("&lt;img" in driver.execute_script("return document.getElementById('board-all').innerHTML") and
                  driver.execute_script("return document.querySelectorAll('#side img, #side [onerror]').length") == 0,
                  "the name is text in the list, no element made from it")

            # What the page looks like at the game's end, on a window tall enough for the whole side.
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 1200, "height": 1000, "deviceScaleFactor": 1, "mobile": False})
            time.sleep(0.5)
            picture = os.path.join(args.out, "browser_board.png")
            shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
            with open(picture, "wb") as out:
                out.write(base64.b64decode(shot["data"]))
            driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
            print("     the page with the board: " + picture)

            # The day's game, ended by Escape, sent under the name the page remembered.
            driver.find_element("id", "today").click()
            check(bool(wait_for(lambda: driver.execute_script(
                "return !!window.Module && !!Module.calledRun && "
                "document.getElementById('send-name').value === arguments[0]", NAME), 60)),
                "the page loads again with the name remembered")
            kept_games.skip_story(driver)
            time.sleep(1)
            kept_games.press(driver, kept_games.ESCAPE)
            check(bool(wait_for(lambda: kept_games.shown(driver, "send"), 20)),
                  "a game ended by Escape is offered to the board too")
            said = send_as(driver, NAME)
            check(said == "1st on today's board", "the day's game: its place on today's board: %r" % said)
            day = wait_for(lambda: board_listed(driver, "board-day"), 10) or [{}]
            all_games = board_listed(driver, "board-all")
            check(len(day) == 1 and day[0].get("name", "").strip() == NAME and
                  len(all_games) == len(games) + 1 and day[0]["id"] in [g["id"] for g in all_games],
                  "the day's game on today's board, and on the board of all: %s %s" % (day, all_games))


            # Play: the board's recording in the canvas, to the verifier's line for it.
            recording = os.path.join(work, "board.pfr")
            with open(recording, "wb") as out:
                out.write(server.read("api/games/%s.pfr" % game["id"]))
            expected = subprocess.run([verifier, recording], capture_output=True, text=True).stdout.strip()
            logged.extend(driver.get_log("browser"))
            driver.find_element("css selector", "#board-all li[data-id='%s'] button.play" % game["id"]).click()

            def lines():
                logged.extend(driver.get_log("browser"))
                return [e["message"] for e in logged if "checksum" in e["message"]]

            played = wait_for(lines, 120, step=0.5) or []
            check(bool(expected) and any(expected in line for line in played),
                  "Play replays the board's game in the canvas to the verifier's line %r: %s"
                  % (expected, played))
            logged.extend(driver.get_log("browser"))
            errors = [e["message"] for e in logged if e["level"] == "SEVERE"]
            refused = [m for m in errors if "/api/games?name=" in m and "status of 400" in m]
            check(len(refused) == 1 and len(errors) == 1,
                  "no console error but the board's refusal of the empty name: %s" % errors)
            check(any("kept id %s" % game["id"] in line for line in server.log),
                  "the board logged the game it kept")
        finally:
            driver.quit()
            server.stop()
    print("     %.0f s in all" % (time.time() - started))
    return harness.outcome("the page shows the board and sends to it")


if __name__ == "__main__":
    sys.exit(main())
