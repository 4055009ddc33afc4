#!/usr/bin/python3
"""What keeping a game costs in the page: in Debian's headless chromium (a fresh profile, WebGL
through SwiftShader), served from 127.0.0.1 (build-web/, made by tools/web/build.sh --test), GAMES
games in a row, each begun on a load of the page, its story skipped and ended a second later with
Escape, which keeps it. Every write of the player's folder to the browser's storage (IDBFS's
syncfs) is timed, from its call to its callback. The game waits for those it starts itself: under
ASYNCIFY each fsync of a file in an IDBFS folder writes the whole folder through before it returns;
the page's own, after the game tells it the game is over, runs while the game goes on.
Usage: keep_time.py [GAMES] (12 by default, so that the table fills and lets games go); prints
each game's writes, the game's and the page's apart, and the medians."""

import os
import statistics
import sys
import tempfile
import time

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tests", "web"))
import browser  # noqa: E402  the page's server and the browser, as the browser test has them

# Wraps IDBFS's syncfs once the runtime has made it; the game's onGameEnded call marks which writes
# came before the page was told.
WATCH_WRITES = """
var fs = Module.FS.filesystems.IDBFS, sync = fs.syncfs;
window.writes = [];
window.told = false;
fs.syncfs = function (mount, populate, callback) {
  var write = {start: performance.now(), populate: populate, byPage: window.told};
  window.writes.push(write);
  return sync.call(this, mount, populate, function (error) {
    write.ms = performance.now() - write.start;
    callback(error);
  });
};
var ended = Module.onGameEnded;
Module.onGameEnded = function (kept) {
  window.told = true;
  window.endedAt = performance.now();
  ended(kept);
};
"""


def one_game(driver, base):
    from selenium.webdriver.common.action_chains import ActionChains
    driver.get(base + "index.html?fit=no")
    browser.wait_for(lambda: driver.execute_script("return !!window.Module && !!Module.calledRun"), 60)
    driver.execute_script(WATCH_WRITES)
    browser.wait_for(lambda: browser.lit_pixels(browser.canvas_picture(driver)) > 200, 60)
    ActionChains(driver).send_keys("x").perform()
    time.sleep(1)
    escaped = driver.execute_script("return performance.now();")
    ActionChains(driver).send_keys("\ue00c").perform()
    browser.wait_for(lambda: driver.execute_script(
        "return window.told && window.writes.every(function (w) { return w.ms !== undefined; })"
        " && window.writes.some(function (w) { return w.byPage; });"), 30)
    writes = driver.execute_script("return window.writes;")
    ended = driver.execute_script("return window.endedAt;")
    games = driver.execute_script("return document.querySelectorAll('#best-games li').length;")
    return writes, ended - escaped, games


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 12
    if not os.path.exists(os.path.join(browser.SITE, "pitfling.wasm")):
        sys.exit("no web build: bash tools/web/build.sh --test")
    game_ms, game_counts, page_ms, to_told = [], [], [], []
    with browser.static_server(browser.SITE) as base, tempfile.TemporaryDirectory() as profile:
        driver = browser.browser(arguments=["--user-data-dir=" + profile])
        try:
            for run in range(1, runs + 1):
                writes, told, listed = one_game(driver, base)
                by_game = [w["ms"] for w in writes if not w["populate"] and not w["byPage"]]
                by_page = [w["ms"] for w in writes if w["byPage"]]
                game_ms.append(sum(by_game))
                game_counts.append(len(by_game))
                page_ms.extend(by_page)
                to_told.append(told)
                print("game %2d: %d games listed; the game's writes %d, %.0f ms in all (longest %.0f ms);"
                      " the page's %s ms; Escape to the page told %.0f ms" %
                      (run, listed, len(by_game), sum(by_game), max(by_game, default=0),
                       ", ".join("%.0f" % ms for ms in by_page), told), flush=True)
        finally:
            driver.quit()
    print("median: the game's writes %d, %.0f ms; the page's write %.0f ms; Escape to the page told %.0f ms"
          % (statistics.median(game_counts), statistics.median(game_ms), statistics.median(page_ms),
             statistics.median(to_told)))


if __name__ == "__main__":
    main()
