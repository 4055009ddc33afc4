"""The page's frames counted from inside the page: the one home of the counting script that
tools/web/frame_rate.py and tests/web/webgl_calls.py install, and of replaying a recording picked
in the page. Depends on browser.py (the server and Debian's headless chromium) and selenium.

A frame is a timer callback that drew: the game's loop hands the page back to the browser between
frames (SDL_Delay, emscripten_sleep under ASYNCIFY: a setTimeout), and the browser calls it again
from that timer. Every WebGL function is wrapped to count the calls each callback makes, by name;
every timer and animation-frame callback is timed. For each frame the page keeps
    [main-thread ms, WebGL calls, draws, the delay its timer asked for, ms it waited for it]
(the delay -1 for an animation frame), and for the frame with the most calls and the frame with
the most draws, their index and calls by name. Callbacks that drew nothing (the sound's timers)
count in the main thread's time and in `quiet` (how many) and `quietBusy` (their ms) but are no
frame. Calls made outside any timer are kept by name in `outside`: the game's start-up and its
first frame run in the page's call of the game's main, before its first sleep."""

import os

import browser

COUNT_CALLS = """
(function () {
  var stats = window.frameStats = {};
  var calls = null;  // the calls of the callback running now, by name
  var outside = {};  // the calls made outside any timer: the start-up, from the page's own script
  function wrapGL(proto) {
    Object.getOwnPropertyNames(proto).forEach(function (name) {
      var d = Object.getOwnPropertyDescriptor(proto, name);
      if (!d || typeof d.value !== "function" || name === "constructor") return;
      var f = d.value;
      proto[name] = function () {
        var into = calls || outside;
        into[name] = (into[name] || 0) + 1;
        return f.apply(this, arguments);
      };
    });
  }
  if (window.WebGLRenderingContext) wrapGL(WebGLRenderingContext.prototype);
  if (window.WebGL2RenderingContext) wrapGL(WebGL2RenderingContext.prototype);
  function worst(kept, index, figure, total, draws) {
    if (kept && kept.figure >= figure) return kept;
    return {index: index, figure: figure, total: total, draws: draws, names: calls};
  }
  function timed(callback, asked) {
    var scheduled = performance.now();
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
          var index = stats.frames.length;
          for (var n in calls) stats.names[n] = (stats.names[n] || 0) + calls[n];
          stats.frames.push([end - start, total, draws, asked, start - scheduled]);
          stats.mostCalls = worst(stats.mostCalls, index, total, total, draws);
          stats.mostDraws = worst(stats.mostDraws, index, draws, total, draws);
          if (stats.first === null) stats.first = start;
          stats.last = end;
        } else {
          stats.quiet += 1;
          stats.quietBusy += end - start;
        }
        calls = outer;
      }
    };
  }
  ["setTimeout", "setInterval", "requestAnimationFrame"].forEach(function (name) {
    var original = window[name];
    window[name] = function (callback) {
      var args = Array.prototype.slice.call(arguments);
      var asked = name === "requestAnimationFrame" ? -1 : Number(args[1]) || 0;
      if (typeof callback === "function") args[0] = timed(callback, asked);
      return original.apply(window, args);
    };
  });
  window.resetFrameStats = function () {
    stats.frames = []; stats.busy = 0; stats.quiet = 0; stats.quietBusy = 0; stats.first = null; stats.last = null;
    stats.names = {}; stats.mostCalls = null; stats.mostDraws = null;
    stats.outside = outside = {};
  };
  window.resetFrameStats();
})();
"""

READ_STATS = "return window.frameStats;"
READ_COUNT = "return window.frameStats.frames.length;"


def counting_browser():
    """Headless chromium with the counting script in every page it opens, before the page's own,
    and the DevTools protocol's performance metrics on."""
    driver = browser.browser()
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_CALLS})
    driver.execute_cdp_cmd("Performance.enable", {})
    return driver


def main_thread_mark(driver):
    """(seconds of every task the page's main thread has run, the browser's own work included:
    script, style, layout, paint; the protocol's clock in seconds; frames counted so far)."""
    metrics = {m["name"]: m["value"]
               for m in driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
    return metrics["TaskDuration"], metrics["Timestamp"], driver.execute_script(READ_COUNT)


def main_thread_between(first, last):
    """{"share": the main thread's busy share of the wall time, "per_frame": its ms a frame}
    between two marks, or None when no frame was counted between them."""
    frames = last[2] - first[2]
    if frames <= 0 or last[1] <= first[1]:
        return None
    busy = last[0] - first[0]
    return {"share": busy / (last[1] - first[1]), "per_frame": 1000.0 * busy / frames}


def cut_recording(recording, frames, out_path):
    """The recording's first frames (its header, then five bytes a frame) in out_path."""
    with open(recording, "rb") as whole:
        data = whole.read()
    header = 8 + 2 + 1 + data[10] + 4
    with open(out_path, "wb") as cut:
        cut.write(data[:header + 5 * frames])
    return out_path


def replay_in_page(base, recording, give_up=None, seconds=3600):
    """Picks the recording in the page, as a player would, and plays it to the game's line.
    give_up(stats) may end the replay early (it is asked about once a second with the figures so
    far) and says why. Returns (stats, the game's line or None, why it stopped)."""
    from selenium.webdriver.common.by import By
    driver = counting_browser()
    try:
        driver.get(base + "index.html?fit=no")
        browser.wait_for(lambda: driver.execute_script(
            "return !!window.Module && !!Module.calledRun"), 60)
        driver.find_element(By.ID, "replay").send_keys(os.path.abspath(recording))
        logged = []
        stopped = [""]
        first_mark = [None]  # taken once the game's frames have begun

        def over():
            logged.extend(driver.get_log("browser"))
            if first_mark[0] is None and driver.execute_script(READ_COUNT) > 0:
                first_mark[0] = main_thread_mark(driver)
            if any("checksum" in e["message"] for e in logged):
                return True
            if give_up:
                stopped[0] = give_up(driver.execute_script(READ_STATS)) or ""
            return bool(stopped[0])

        if not browser.wait_for(over, seconds, step=1):
            stopped[0] = "no line from the game within %d s" % seconds
        lines = [e["message"] for e in logged if "checksum" in e["message"]]
        errors = [e["message"] for e in logged if e["level"] == "SEVERE"]
        last_mark = main_thread_mark(driver)
        stats = driver.execute_script(READ_STATS)
        stats["errors"] = errors
        stats["main_thread"] = first_mark[0] and main_thread_between(first_mark[0], last_mark)
        return stats, (lines[0] if lines else None), stopped[0]
    finally:
        driver.quit()


def floor_in_page(base, frames):
    """The floor page's frames after its first (which pays for the start-up), as many as asked."""
    driver = counting_browser()
    try:
        driver.get(base + "floor.html?seconds=%d" % max(10, frames // 10 + 10))
        browser.wait_for(lambda: driver.execute_script(READ_COUNT) >= 1, 600, step=0.1)
        first_mark = main_thread_mark(driver)
        browser.wait_for(lambda: driver.execute_script(READ_COUNT) >= frames + 1, 600, step=0.5)
        stats = driver.execute_script(READ_STATS)
        stats["main_thread"] = main_thread_between(first_mark, main_thread_mark(driver))
        stats["frames"] = stats["frames"][1:frames + 1]
        return stats
    finally:
        driver.quit()
