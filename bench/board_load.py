#!/usr/bin/python3
"""A load test of the board: a real pitfling-board on a free port with a fresh SQLite folder (or
the PostgreSQL named by --database), sent distinct games from several threads at once, then read
from as many. Prints submissions a second with the median and 99th-percentile latency, and reads
a second. Bounded in count (--games, --reads) and in time (--seconds for each half).

Each game is the golden juggling game ended some frames sooner, so every one is a game of its own
(2,000 to 4,000 frames); --long makes each a five-minute game of 30,000 frames instead, the most
the game records at its own pace (the figures then are mostly the verifier's).

Usage: bench/board_load.py --board build/pitfling-board [--replays tests/replays]
       [--games 200] [--threads 4] [--reads 2000] [--seconds 60] [--long] [--database URL]
Standard library only; run with Debian's /usr/bin/python3."""

import argparse
import http.client
import json
import os
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time


def start(options, data):
    command = [options.board, "--data", data, "--port", "0", "--rate", "1000000"]
    if options.database:
        command += ["--database", options.database]
    process = subprocess.Popen(command, stderr=subprocess.PIPE, text=True)
    found = re.search(r"port (\d+)", process.stderr.readline())
    if not found:
        process.kill()
        sys.exit("the board did not start")
    # The board's log is drained so that it never waits on a full pipe.
    threading.Thread(target=lambda: [None for _ in process.stderr], daemon=True).start()
    return process, int(found.group(1))


def games(options, count):
    juggle = open(os.path.join(options.replays, "juggle.pfr"), "rb").read()
    header = 8 + 2 + 1 + juggle[10] + 4
    if not options.long:
        return [juggle[:len(juggle) - 5 * (n + 1)] for n in range(count)]
    # The juggling game, then still frames to the end of five minutes at a hundred frames a
    # second, the clock ticking every hundredth; each game stops one frame sooner than the last.
    frames = juggle[header:len(juggle) - 5]
    still = bytearray()
    for n in range(30000 - len(frames) // 5):
        still += struct.pack("<HHB", 320, 240, 4 if n % 100 == 0 else 0)
    whole = juggle[:header] + frames + bytes(still)
    return [whole[:len(whole) - 5 * (n + 1)] for n in range(count)]


def run_threads(threads, work, seconds):
    """work(i) for i = 0, 1, ... shared among threads until done or out of time; latencies of
    the calls that answered as expected, and the wall time taken."""
    next_item = [0]
    latencies = []
    errors = [0]
    lock = threading.Lock()
    deadline = time.monotonic() + seconds

    def worker():
        while time.monotonic() < deadline:
            with lock:
                item = next_item[0]
                next_item[0] += 1
            started = time.monotonic()
            ok = work(item)
            if ok is None:
                return
            with lock:
                if ok:
                    latencies.append(time.monotonic() - started)
                else:
                    errors[0] += 1

    started = time.monotonic()
    pool = [threading.Thread(target=worker) for _ in range(threads)]
    for thread in pool:
        thread.start()
    for thread in pool:
        thread.join()
    return latencies, errors[0], time.monotonic() - started


def request(port, method, path, body=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    connection.request(method, path, body=body,
                       headers={"Content-Type": "application/octet-stream"} if body else {})
    response = connection.getresponse()
    data = response.read()
    connection.close()
    return response.status, data


def report(what, latencies, errors, wall):
    if not latencies:
        print(f"{what}: none answered ({errors} errors)")
        return
    ordered = sorted(latencies)
    p99 = ordered[min(len(ordered) - 1, int(len(ordered) * 0.99))]
    print(f"{what}: {len(latencies)} in {wall:.2f} s = {len(latencies) / wall:.1f}/s, "
          f"p50 {statistics.median(ordered) * 1000:.1f} ms, p99 {p99 * 1000:.1f} ms, "
          f"{errors} errors")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--board", required=True)
    parser.add_argument("--replays", default=os.path.join(os.path.dirname(__file__), "..",
                                                          "tests", "replays"))
    parser.add_argument("--games", type=int, default=200)
    parser.add_argument("--threads", type=int, default=4)
    parser.add_argument("--reads", type=int, default=2000)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--long", action="store_true")
    parser.add_argument("--database")
    options = parser.parse_args()
    recordings = games(options, options.games)
    data = tempfile.mkdtemp(prefix="board_load_")
    process, port = start(options, data)
    try:
        def submit(n):
            if n >= len(recordings):
                return None
            status, _ = request(port, "POST", f"/api/games?name=load+{n}", recordings[n])
            return status == 201

        store = "PostgreSQL" if options.database else "SQLite"
        report(f"submissions ({store}, {options.threads} threads)",
               *run_threads(options.threads, submit, options.seconds))

        step = options.games // 4

        def read(n):
            if n >= options.reads:
                return None
            status, body = request(port, "GET", f"/api/boards/all?limit=100&offset={n % 3 * step}")
            return status == 200 and len(json.loads(body)["games"]) > 0

        report(f"reads of 100 games ({store}, {options.threads} threads)",
               *run_threads(options.threads, read, options.seconds))
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=30)
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
