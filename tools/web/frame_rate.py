#!/usr/bin/python3
"""The page's frames, measured from outside in Debian's headless chromium with WebGL through
SwiftShader, served from 127.0.0.1 (build-web/, made by tools/web/build.sh; tools/web/build.sh
--test installs chromium and selenium).

A recording is replayed in the page as a player who picked it there would (the page loads again
and plays it from its first frame); the floor page (floor.html: the floor program of
tools/frame_work/floor.cpp built for the web, its frames only clearing and swapping) runs beside
it for the same number of frames, so the game's figures stand beside the page's own minimum.

A frame is a timer callback that drew: the game's loop hands the page back to the browser between
frames (SDL_Delay), and the browser calls it again from a timer. A wrapper around every WebGL
function counts the calls each frame makes, by name; a wrapper around the timers and the animation
frames times every callback the page runs. Printed for each page: frames a second (frames drawn
over the wall time from the first to the last), the main thread's time in the page's callbacks a
frame (median, and the share of the wall time), and WebGL calls and draws a frame (median and
most), with the ten most frequent calls by name.

Usage: frame_rate.py [--site DIR] [--runs N] [RECORDING...]
(default: the golden games tests/replays/flood.pfr and shots.pfr, one run each)."""

import argparse
import os
import statistics
import sys
import time

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tests", "web"))
import browser  # noqa: E402  the page's server and the browser, as the browser test has them

COUNT_CALLS = """
(function () {
  var stats = window.frameStats = {frames: [], busy: 0, first: null, last: null, names: {}};
  var calls = null;  // the calls of the callback running now, by name
  function wrapGL(proto) {
    Object.getOwnPropertyNames(proto).forEach(function (name) {
      var d = Object.getOwnPropertyDescriptor(proto, name);
      if (!d || typeof d.value !== "function" || name === "constructor") return;
      var f = d.value;
      proto[name] = function () {
        if (calls) calls[name] = (calls[name] || 0) + 1;
        return f.apply(this, arguments);
      };
    });
  }
  if (window.WebGLRenderingContext) wrapGL(WebGLRenderingContext.prototype);
  if (window.WebGL2RenderingContext) wrapGL(WebGL2RenderingContext.prototype);
  function timed(callback) {
    return function () {
      var outer = calls;
      calls = {};
      var start = performance.now();
      try {
        return callback.apply(this, arguments);
      } finally {
        var end = performance.now();
        stats.busy += end - start;
        var total = 0, draws = 0;
        for (var name in calls) {
          total += calls[name];
          if (name === "drawArrays" || name === "drawElements") draws += calls[name];
        }
        if (total > 0) {
          for (var n in calls) stats.names[n] = (stats.names[n] || 0) + calls[n];
          stats.frames.push([end - start, total, draws]);
          if (stats.first === null) stats.first = start;
          stats.last = end;
        }
        calls = outer;
      }
    };
  }
  ["setTimeout", "setInterval", "requestAnimationFrame"].forEach(function (name) {
    var original = window[name];
    window[name] = function (callback) {
      var args = Array.prototype.slice.call(arguments);
      if (typeof callback === "function") args[0] = timed(callback);
      return original.apply(window, args);
    };
  });
  window.resetFrameStats = function () {
    stats.frames = []; stats.busy = 0; stats.first = null; stats.last = null; stats.names = {};
  };
})();
"""

READ_STATS = "var s = window.frameStats; return [s.frames, s.busy, s.first, s.last, s.names];"


def report(label, stats, note=""):
    frames, busy, first, last, names = stats
    if len(frames) < 2:
        print("%s: fewer than two frames drawn%s" % (label, note))
        return
    wall = (last - first) / 1000.0
    count = len(frames)
    times = [f[0] for f in frames]
    totals = [f[1] for f in frames]
    draws = [f[2] for f in frames]
    print("%s: %d frames in %.1f s, %.1f frames a second%s" % (label, count, wall, count / wall, note))
    print("  main thread in the page's callbacks: median %.1f ms a frame, %.0f%% of the time" %
          (statistics.median(times), 100.0 * busy / (last - first)))
    print("  WebGL calls a frame: median %d, most %d; draws: median %d, most %d" %
          (statistics.median(totals), max(totals), statistics.median(draws), max(draws)))
    top = sorted(names.items(), key=lambda item: -item[1])[:10]
    print("  by name, a frame on average: " +
          ", ".join("%s %.0f" % (name, calls / count) for name, calls in top))


def replay_in_page(base, recording):
    """Picks the recording in the page and measures it from the reload to the game's line."""
    from selenium.webdriver.common.by import By
    driver = browser.browser()
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_CALLS})
        driver.get(base + "index.html?fit=no")
        browser.wait_for(lambda: driver.execute_script(
            "return !!window.Module && !!Module.calledRun"), 60)
        driver.find_element(By.ID, "replay").send_keys(os.path.abspath(recording))
        logged = []

        def ended():
            logged.extend(driver.get_log("browser"))
            return any("checksum" in e["message"] for e in logged)

        browser.wait_for(ended, 3600, step=1)
        if not ended():
            return None, "no line from the game within an hour"
        return driver.execute_script(READ_STATS), ""
    finally:
        driver.quit()


def floor_in_page(base, frames):
    """The floor page's first frames, as many as the game drew."""
    driver = browser.browser()
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_CALLS})
        driver.get(base + "floor.html?seconds=%d" % max(10, frames // 10 + 10))
        browser.wait_for(lambda: driver.execute_script(
            "return window.frameStats.frames.length >= %d" % (frames + 1)), 600, step=0.5)
        stats = driver.execute_script(READ_STATS)
        # The first frame pays for the start-up; the floor is the frames that follow.
        stats[0] = stats[0][1:frames + 1]
        return stats
    finally:
        driver.quit()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", default=browser.SITE)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("recordings", nargs="*",
                        default=[os.path.join(TOP, "tests", "replays", name)
                                 for name in ("flood.pfr", "shots.pfr")])
    args = parser.parse_args()
    for needed in ("pitfling.wasm", "floor.html", "pitfling-floor.wasm"):
        if not os.path.exists(os.path.join(args.site, needed)):
            print("no %s in %s (bash tools/web/build.sh)" % (needed, args.site), file=sys.stderr)
            return 1
    print("load average before: %.2f" % os.getloadavg()[0])
    with browser.static_server(args.site) as base:
        for run in range(args.runs):
            for recording in args.recordings:
                name = os.path.basename(recording)
                started = time.time()
                stats, why = replay_in_page(base, recording)
                if stats is None:
                    print("%s: %s" % (name, why))
                    continue
                report("%s (run %d)" % (name, run + 1), stats,
                       ", %.0f s with the page's load" % (time.time() - started))
                report("  the floor, as many frames", floor_in_page(base, len(stats[0])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
