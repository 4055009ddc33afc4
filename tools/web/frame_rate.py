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
frames times every callback the page runs (tests/web/page_frames.py: the same counting as the
count test, tests/web/webgl_calls.py). Printed for each page: frames a second (frames drawn over
the wall time from the first to the last), the main thread's time in the page's callbacks a frame
(median, and the share of the wall time), every task of the page's main thread, the browser's
own work (style, layout, paint) included, a frame and as a share of the wall time (the DevTools
protocol's TaskDuration, from the game's first frame to its last), what paces the frames (the delay each frame's timer
asked for and how long it took to come; the callbacks that drew nothing, the sound's, and their
time), and WebGL calls and draws a frame (median and most), with the ten most frequent calls by
name.

With --timers, the browser's own pacing instead: a page of its own whose frames clear the canvas,
spin the main thread for a given time (0, 5, 8 ms) and then wait for the next frame as the game
does (a timer of 10 ms), with shorter timers, or for an animation frame; its frames a second each.

Usage: frame_rate.py [--site DIR] [--runs N] [RECORDING...]
       frame_rate.py --timers
(default: the golden games tests/replays/flood.pfr and shots.pfr, one run each)."""

import argparse
import os
import statistics
import sys
import tempfile
import time

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tests", "web"))
import browser  # noqa: E402  the page's server and the browser, as the browser test has them
import page_frames  # noqa: E402  the counting script and the replay in the page, the count test's


def report(label, stats, note=""):
    frames, busy, first, last, names = (stats[k] for k in ("frames", "busy", "first", "last", "names"))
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
    whole = stats.get("main_thread")
    if whole:
        print("  main thread, every task (the browser's own work included): %.1f ms a frame, "
              "%.0f%% of the time" % (whole["per_frame"], 100.0 * whole["share"]))
    timers = [f for f in frames[1:] if f[3] >= 0]
    if timers:
        waits = sorted(f[4] for f in timers)
        print("  between frames: timers asking %s ms came after median %.1f ms, p90 %.1f, most %.1f;"
              " %d callbacks that drew nothing, %.1f ms in all" % (
                  "/".join("%g" % a for a in sorted({f[3] for f in timers})),
                  statistics.median(waits), waits[int(0.9 * (len(waits) - 1))], waits[-1],
                  stats["quiet"], stats["quietBusy"]))
    print("  WebGL calls a frame: median %d, most %d; draws: median %d, most %d" %
          (statistics.median(totals), max(totals), statistics.median(draws), max(draws)))
    top = sorted(names.items(), key=lambda item: -item[1])[:10]
    print("  by name, a frame on average: " +
          ", ".join("%s %.0f" % (name, calls / count) for name, calls in top))


TIMERS_PAGE = """<!doctype html><canvas id="c" width="640" height="480"></canvas><script>
var q = new URLSearchParams(location.search), wait = Number(q.get("wait")), work = Number(q.get("work"));
var gl = document.getElementById("c").getContext("webgl", {antialias: false});
var n = 0, start = 0;
function frame() {
  gl.clearColor(n % 2, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT);
  for (var end = performance.now() + work; performance.now() < end;) {}
  if (++n === 10) start = performance.now();
  if (n === 310) { window.rate = 300000 / (performance.now() - start); return; }
  if (wait < 0) requestAnimationFrame(frame); else setTimeout(frame, wait);
}
frame();
</script>
"""


def timers():
    """The browser's frames a second for each work and wait, 300 frames after 10."""
    with tempfile.TemporaryDirectory() as folder, browser.static_server(folder) as base:
        with open(os.path.join(folder, "timers.html"), "w") as page:
            page.write(TIMERS_PAGE)
        driver = browser.browser()
        try:
            for work in (0, 5, 8):
                rates = []
                for wait in (10, 8, 4, 1, 0, -1):
                    driver.get(base + "timers.html?wait=%d&work=%d" % (wait, work))
                    rate = browser.wait_for(lambda: driver.execute_script("return window.rate"), 60)
                    rates.append("%s %.1f" % ("animation frame" if wait < 0 else
                                              "timer %d ms" % wait, rate or 0))
                print("work %d ms a frame, frames a second: %s" % (work, ", ".join(rates)), flush=True)
        finally:
            driver.quit()
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", default=browser.SITE)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--timers", action="store_true",
                        help="the browser's own pacing: timers and animation frames, no game")
    parser.add_argument("recordings", nargs="*",
                        default=[os.path.join(TOP, "tests", "replays", name)
                                 for name in ("flood.pfr", "shots.pfr")])
    args = parser.parse_args()
    if args.timers:
        return timers()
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
                stats, line, why = page_frames.replay_in_page(base, recording)
                if line is None:
                    print("%s: %s" % (name, why))
                    continue
                report("%s (run %d)" % (name, run + 1), stats,
                       ", %.0f s with the page's load" % (time.time() - started))
                report("  the floor, as many frames",
                       page_frames.floor_in_page(base, len(stats["frames"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
