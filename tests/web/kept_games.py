#!/usr/bin/python3
"""Every game kept in the page: Debian's headless chromium with a profile folder of its own (so
that its IndexedDB outlives a load of the page), the page's clock sped up a hundredfold before
the page loads, so that a game's five minutes pass in its 300 frames. Uses browser.py's harness.
  - a game played to its end lands in the page's list of best games; the end screen's "Play
    again" starts another game at once (no story), which Escape ends and which is kept behind it;
  - each listed game downloads as a .pfr file that the desktop game replays headless to the
    list's score and checksum;
  - the lists survive loads of the page, read back from the browser's storage;
  - "Today's game" plays the day's game, which Escape ends into today's list under the day's
    recording name;
  - a listed game's Replay plays it in the canvas to the desktop game's line for the file it
    downloads as;
  - no console errors throughout.
Reports itself skipped (77) without a web build.
Usage: kept_games.py --game PITFLING [--out FOLDER]"""

import argparse
import datetime
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser as harness  # noqa: E402
from browser import check, wait_for  # noqa: E402

# The page's Date.now, which the game's clock reads (time() under emscripten), runs this much faster.
CLOCK_FACTOR = 100
FAST_CLOCK = """(function () {
  var real = Date.now, start = real.call(Date);
  Date.now = function () { return start + (real.call(Date) - start) * %d; };
})();""" % CLOCK_FACTOR
ESCAPE = "\ue00c"


def listed(driver, list_id):
    """The games a list shows, as the page's items say them."""
    return driver.execute_script("""
        return Array.from(document.querySelectorAll('#' + arguments[0] + ' li')).map(function (li) {
          var link = li.querySelector('a.download');
          return {recording: li.dataset.recording, score: li.dataset.score,
                  checksum: li.dataset.checksum, text: li.innerText,
                  download: link ? link.download : null, replay: !!li.querySelector('button.replay')};
        });""", list_id)


def shown(driver, element_id):
    return driver.execute_script("return !document.getElementById(arguments[0]).hidden;", element_id)


def start_page(driver, url):
    driver.get(url)
    check(bool(wait_for(lambda: driver.execute_script("return !!window.Module && !!Module.calledRun"), 60)),
          "the page starts the game")


def skip_story(driver):
    from selenium.webdriver.common.action_chains import ActionChains
    wait_for(lambda: harness.lit_pixels(harness.canvas_picture(driver)) > 200, 60)
    ActionChains(driver).send_keys("x").perform()


def press(driver, key):
    from selenium.webdriver.common.action_chains import ActionChains
    ActionChains(driver).send_keys(key).perform()


def replayed_line(game, data, recording):
    return subprocess.run([game, "--replay", recording, "--headless"], cwd=data, check=True,
                          capture_output=True, text=True).stdout.strip()


def download(driver, downloads, list_id, index):
    """Clicks a listed game's Download; the file chromium saved."""
    from selenium.webdriver.common.by import By
    links = driver.find_elements(By.CSS_SELECTOR, "#%s li a.download" % list_id)
    name = links[index].get_attribute("download")
    links[index].click()
    path = os.path.join(downloads, name)
    wait_for(lambda: os.path.exists(path) and not os.path.exists(path + ".crdownload"), 20)
    return path


def open_browser(profile, downloads):
    """Chromium on the profile, its clock fast and its downloads saved without asking."""
    driver = harness.browser(arguments=["--user-data-dir=" + profile])
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FAST_CLOCK})
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return driver


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--out", default=os.getcwd())
    args = parser.parse_args()
    game, data = os.path.abspath(args.game), os.path.join(harness.TOP, "data")
    harness.need_site_and_browser()
    started = time.time()
    logged = []  # the console's messages, all of them
    with harness.static_server(harness.SITE) as base, tempfile.TemporaryDirectory() as work:
        profile, downloads = os.path.join(work, "profile"), os.path.join(work, "downloads")
        os.makedirs(downloads)
        driver = open_browser(profile, downloads)
        try:
            page = base + "index.html?fit=no"

            # A game to its end: kept, listed, and "Play again" offered on the end screen.
            start_page(driver, page)
            check(listed(driver, "best-games") == [] and shown(driver, "best-none"),
                  "a new profile lists no game")
            skip_story(driver)
            offered = wait_for(lambda: shown(driver, "end-again"), 90, step=0.5)
            check(bool(offered), "the end screen shows \"Play again\" (%.0f s after the page loaded)"
                  % (time.time() - started))
            check(driver.execute_script(
                "var r = document.getElementById('end-again').getBoundingClientRect();"
                "return r.height > 0 && r.top >= 0 && r.bottom <= innerHeight;"),
                "\"Play again\" stands in sight, at the top of the side")
            first = wait_for(lambda: listed(driver, "best-games"), 20)
            check(len(first) == 1 and re.fullmatch(r"game-\d{8}T\d{6}Z-[0-9a-f]{16}\.pfr",
                                                    first[0]["recording"] or "") is not None,
                  "the game played to its end is listed: %s" % first)
            check(not shown(driver, "best-none"), "the list no longer says none is kept")
            picture = os.path.join(args.out, "browser_kept_games.png")
            driver.execute_script("document.getElementById('kept').scrollIntoView({block: 'end'});")
            driver.save_screenshot(picture)
            print("     the page with its list: " + picture)

            # "Play again" starts another game at once; Escape ends it, and it is kept too.
            driver.find_element("id", "end-again").click()
            check(bool(wait_for(lambda: not shown(driver, "end-again"), 10)),
                  "\"Play again\" goes once another game begins")
            time.sleep(1)
            check(harness.page_message(driver) == "", "the page's game goes on after \"Play again\"")
            press(driver, ESCAPE)
            both = wait_for(lambda: len(listed(driver, "best-games")) == 2 and listed(driver, "best-games"), 20)
            check(bool(both) and len({g["checksum"] for g in both}) == 2,
                  "the game \"Play again\" started, ended by Escape, is kept behind the first: %s" % both)
            both = both or listed(driver, "best-games")

            # Each listed game downloads as the recording of the game the list names.
            files = []
            for index, kept in enumerate(both):
                path = download(driver, downloads, "best-games", index)
                files.append(path)
                line = replayed_line(game, data, path) if os.path.exists(path) else "(not downloaded)"
                check(re.fullmatch(r"score %s, best juggle \d+, frames \d+, people launched \d+, "
                                   r"checksum %s" % (kept["score"], kept["checksum"]), line) is not None,
                      "the download %s replays to the list's score %s and checksum: %s"
                      % (os.path.basename(path), kept["score"], line))

            # The day's game, after a load of the page that lists the games from storage alone.
            driver.find_element("id", "today").click()
            check(bool(wait_for(lambda: driver.execute_script("return !!window.Module && !!Module.calledRun"), 60)),
                  "\"Today's game\" loads the page again")
            again = wait_for(lambda: listed(driver, "best-games"), 20)
            check([g["checksum"] for g in again] == [g["checksum"] for g in both],
                  "the best games survive a load of the page: %s" % again)
            skip_story(driver)
            time.sleep(1)
            press(driver, ESCAPE)
            today = wait_for(lambda: listed(driver, "day-games"), 20)
            day = driver.execute_script("return new Date(Date.now()).toISOString().slice(0, 10);")
            check(len(today) == 1 and (today[0]["recording"] or "").startswith("day-%s-" % day),
                  "the day's game, ended by Escape, is in today's list: %s" % today)
            check(len(listed(driver, "best-games")) == 2, "the day's game stays out of the best games")

            # Replay in the canvas plays the first game to the line of the file it downloads as.
            # The browser closed and started again on its profile: the lists come from its storage.
            logged.extend(driver.get_log("browser"))
            driver.quit()
            driver = None
            driver = open_browser(profile, downloads)
            start_page(driver, page)
            wait_for(lambda: listed(driver, "day-games"), 20)
            check(len(listed(driver, "day-games")) == 1 and len(listed(driver, "best-games")) == 2,
                  "both lists survive the browser's closing")
            # What a table holds is shown as text: a row whose fields look like HTML.
            driver.execute_script("""
                var FS = Module.FS, path = '/pitfling/scores.txt';
                FS.writeFile(path, FS.readFile(path, {encoding: 'utf8'}) +
                    '0\\t0\\t0\\t2027-01-01T00:00:00Z\\t<b>1.0</b>\\t<img src=x>.pfr\\t0000000000000000\\n');
                FS.syncfs(false, function () { window.stored = true; });""")
            wait_for(lambda: driver.execute_script("return !!window.stored"), 10)
            driver.refresh()
            rows = wait_for(lambda: len(listed(driver, "best-games")) == 3 and listed(driver, "best-games"), 60)
            check(bool(rows) and "<b>1.0</b>" in rows[2]["text"] and not rows[2]["replay"] and
                  driver.execute_script("return document.querySelectorAll('#kept b, #kept img').length") == 0,
                  "a table's fields are shown as text, and a row without its recording offers none: %s"
                  % (rows and rows[2]))
            driver.find_element("css selector", "#best-games li button.replay").click()

            def summary():
                logged.extend(driver.get_log("browser"))
                return [e["message"] for e in logged if "checksum" in e["message"]]

            logged.extend(driver.get_log("browser"))
            lines = wait_for(summary, 120, step=0.5)
            expected = replayed_line(game, data, files[0]) if files and os.path.exists(files[0]) else "?"
            check(any(expected in line for line in lines),
                  "Replay plays the listed game to the desktop line %r: %s" % (expected, lines))
            logged.extend(driver.get_log("browser"))
            errors = [e["message"] for e in logged if e["level"] == "SEVERE"]
            check(not errors, "no console errors: %s" % errors)
        finally:
            if driver:
                driver.quit()
    print("     %.0f s in all" % (time.time() - started))
    return harness.outcome("the page keeps every game")


if __name__ == "__main__":
    sys.exit(main())
