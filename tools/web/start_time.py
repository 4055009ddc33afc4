#!/usr/bin/python3
"""How long the page takes from being opened to the intro's first frame, in Debian's headless
chromium with WebGL through SwiftShader, served from 127.0.0.1 (build-web/, made by
tools/web/build.sh; tools/web/build.sh --test installs chromium and selenium).

The first frame is done when the game, having drawn with WebGL, first hands the page back to the
browser (its loop waits for the next frame there): a draw call seen by a wrapper around WebGL
schedules a zero-delay timer, which runs at that moment. Times are from the start of the page's
navigation. Usage: start_time.py [RUNS] [SITE...] (5 runs of build-web/ by default); prints each
run and the median. With several sites (folders of a web build), their runs alternate."""

import os
import statistics
import sys
import time

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tests", "web"))
import browser  # noqa: E402  the page's server and the browser, as the browser test has them

WATCH_FIRST_FRAME = """
(function () {
  var proto = WebGLRenderingContext.prototype;
  ["drawArrays", "drawElements"].forEach(function (name) {
    var draw = proto[name];
    proto[name] = function () {
      if (window.firstDraw === undefined) {
        window.firstDraw = performance.now();
        setTimeout(function () { window.firstFrame = performance.now(); }, 0);
      }
      return draw.apply(this, arguments);
    };
  });
})();
"""


def one_run(base):
    driver = browser.browser()
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_FIRST_FRAME})
        driver.get(base + "index.html?fit=no")
        browser.wait_for(lambda: driver.execute_script("return window.firstFrame !== undefined"), 60,
                         step=0.1)
        return driver.execute_script(
            "var e = performance.getEntriesByType('resource').filter(function (r) {"
            "  return /pitfling\\.wasm$/.test(r.name); })[0];"
            "return [window.firstFrame, window.firstDraw, e ? e.responseEnd : null];")
    finally:
        driver.quit()


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    sites = sys.argv[2:] or [browser.SITE]
    for site in sites:
        if not os.path.exists(os.path.join(site, "pitfling.wasm")):
            print("no web build in %s (bash tools/web/build.sh)" % site, file=sys.stderr)
            return 1
    frames = {site: [] for site in sites}
    for run in range(runs):
        for site in sites:
            with browser.static_server(site) as base:
                first_frame, first_draw, wasm_loaded = one_run(base)
            if first_frame is None:
                print("%s run %d: no frame within 60 s" % (site, run + 1))
                continue
            frames[site].append(first_frame)
            print("%s run %d: the intro's first frame %.0f ms after opening the page "
                  "(its first draw call %.0f ms, the wasm loaded at %.0f ms)" %
                  (site, run + 1, first_frame, first_draw, wasm_loaded or 0), flush=True)
            time.sleep(1)
    for site in sites:
        if frames[site]:
            print("%s: median %.0f ms to the intro's first frame (%d runs; load average now %.2f)" %
                  (site, statistics.median(frames[site]), len(frames[site]), os.getloadavg()[0]))
    return 0 if all(frames.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
