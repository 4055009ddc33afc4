#!/usr/bin/python3
"""The board end to end: the real pitfling-board on a free port of 127.0.0.1, with a fresh data
folder (SQLite) or the PostgreSQL named by --database, fed through HTTP as a player's game would
be. Every golden replay is kept with the line pitfling-verify prints for it; both boards are read
back, in pages, and every recording comes back byte for byte; forgeries, cut and oversized
recordings, duplicates and bad names are refused with a sentence while the board keeps
answering; a board with --rate 3 refuses the fourth game of a minute; and a board killed with
SIGKILL while several players send games still holds, after its restart, every game it answered
as kept, in a database that checks whole.

Usage: board_api.py --board PITFLING_BOARD --replays DIR [--verifier PATH] [--database URL]
Standard library only; run with Debian's /usr/bin/python3."""

import argparse
import datetime
import glob
import http.client
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)
    return condition


class board:
    """A pitfling-board of the test's own; its log is read as it runs."""

    def __init__(self, options, data, *extra):
        command = [options.board, "--data", data, "--port", "0", "--verifier", options.verifier]
        if options.database:
            command += ["--database", options.database]
        self.process = subprocess.Popen(command + list(extra), stderr=subprocess.PIPE, text=True,
                                        errors="replace")
        self.log = []
        first = self.process.stderr.readline()
        found = re.search(r"listening on 127\.0\.0\.1 port (\d+)", first)
        if not found:
            self.process.kill()
            raise SystemExit("the board did not start: " + first + self.process.stderr.read())
        self.port = int(found.group(1))
        self.reader = threading.Thread(target=self._read_log, daemon=True)
        self.reader.start()

    def _read_log(self):
        for line in self.process.stderr:
            self.log.append(line.rstrip("\n"))

    def request(self, method, path, body=None, timeout=60, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        headers = dict(headers or {})
        if body is not None:
            headers["Content-Type"] = "application/octet-stream"
        connection.request(method, path, body=body, headers=headers)
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response.status, response.getheader("Content-Type", ""), data

    def submit(self, recording, name="tester", forwarded_for=None):
        headers = {"X-Forwarded-For": forwarded_for} if forwarded_for else None
        status, _, data = self.request(
            "POST", "/api/games?name=" + urllib.parse.quote(name, safe=""), recording,
            headers=headers)
        return status, json.loads(data)

    def read(self, path):
        status, _, data = self.request("GET", path)
        return status, json.loads(data)

    def healthy(self):
        return self.request("GET", "/api/health")[0] == 200

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=30)
        self.reader.join(timeout=5)

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait(timeout=30)


# Recordings, built from the golden ones (the layout is in src/world/replay.h).

def header_length(recording):
    fmt, = struct.unpack_from("<H", recording, 8)
    length = recording[10]
    return 8 + 2 + 1 + length + 4 + (4 if fmt == 2 else 0)


def day_seed(day):
    mask = 0xffffffff
    s = day ^ 0x50464459
    s ^= s >> 16
    s = (s * 0x7feb352d) & mask
    s ^= s >> 15
    s = (s * 0x846ca68b) & mask
    s ^= s >> 16
    return s


def day_number(date):
    return date.year * 10000 + date.month * 100 + date.day


def as_days_game(recording, day, seed=None):
    """The same inputs played as the day's game of day (YYYYMMDD), with its seed or the one given."""
    version = recording[11:11 + recording[10]]
    frames = recording[header_length(recording):]
    return (b"PFREPLAY" + struct.pack("<HB", 2, len(version)) + version +
            struct.pack("<II", day_seed(day) if seed is None else seed, day) + frames)


def with_version(recording, version):
    frames = recording[header_length(recording):]
    seed = recording[11 + recording[10]:15 + recording[10]]
    return b"PFREPLAY" + struct.pack("<HB", 1, len(version)) + version + seed + frames


def shortened(recording, frames_dropped):
    """The game as it would have been had the player left frames_dropped frames sooner: another
    game, with a line of its own."""
    return recording[:len(recording) - 5 * frames_dropped]


def verify(options, recording):
    with tempfile.NamedTemporaryFile(suffix=".pfr") as file:
        file.write(recording)
        file.flush()
        done = subprocess.run([options.verifier, file.name], capture_output=True, text=True)
    return done.stdout.strip()


# The suites.

def golden_games(options, the_board, goldens):
    kept = {}
    for path, recording in goldens.items():
        expected = verify(options, recording)
        expected_file = path[:-len(".pfr")] + ".expected"
        check(expected == open(expected_file).read().strip(), f"{path}: the verifier's own line")
        status, answer = the_board.submit(recording, os.path.basename(path))
        if not check(status == 201, f"{path}: kept, not {status} {answer}"):
            continue
        check(answer["line"] == expected, f"{path}: the board's line {answer['line']}")
        check(answer["score"] == int(expected.split(",")[0].split()[1]), f"{path}: its score")
        check(answer["day"] is None and answer["place_day"] is None, f"{path}: no day")
        kept[answer["id"]] = (recording, answer)
    # A day's game of today, made from a golden game's inputs: kept on today's board as well.
    today = datetime.datetime.now(datetime.timezone.utc).date()
    days_game = as_days_game(goldens[sorted(goldens)[0]], day_number(today))
    expected = verify(options, days_game)
    check(expected.endswith(", day " + today.isoformat()), "the day's game's own line")
    status, answer = the_board.submit(days_game, "daily player")
    if check(status == 201, f"today's game kept, not {status} {answer}"):
        check(answer["line"] == expected and answer["day"] == today.isoformat(),
              f"today's game's line {answer}")
        check(answer["place_day"] == 1 and answer["place"] == 1, f"first on today's board {answer}")
        kept[answer["id"]] = (days_game, answer)
    return kept


def reading(the_board, kept):
    status, listed = the_board.read("/api/boards/all")
    check(status == 200, "the board of every game reads")
    games = listed["games"]
    check(len(games) == len(kept), f"every game listed: {len(games)} of {len(kept)}")
    scores = [game["score"] for game in games]
    check(scores == sorted(scores, reverse=True), f"best first: {scores}")
    fields = {"id", "name", "score", "juggle", "people", "frames", "checksum", "version", "day",
              "submitted"}
    for place, game in enumerate(games, 1):
        check(set(game) == fields, f"a game's fields: {sorted(game)}")
        recording, answer = kept[game["id"]]
        line = answer["line"]
        check(line.startswith(f"score {game['score']}, best juggle {game['juggle']}, "
                              f"frames {game['frames']}, people launched {game['people']}, "
                              f"checksum {game['checksum']}"), f"listed as replayed: {line}")
        check(game["version"] == "1.0", "the version kept")
        check(re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", game["submitted"]) is not None,
              f"submitted {game['submitted']}")
        status, content_type, bytes_back = the_board.request("GET", f"/api/games/{game['id']}.pfr")
        check(status == 200 and bytes_back == recording, f"game {game['id']} back byte for byte")
        check(content_type == "application/octet-stream", f"its type {content_type}")
    pages = []
    for offset in range(0, len(games), 2):
        status, page = the_board.read(f"/api/boards/all?limit=2&offset={offset}")
        pages += page["games"]
    check(pages == games, "pages of two are the list in order")
    check(the_board.read("/api/boards/all?offset=1000")[1]["games"] == [], "a page past the end")
    today = datetime.datetime.now(datetime.timezone.utc).date().isoformat()
    status, daily = the_board.read("/api/boards/daily/" + today)
    check(status == 200 and [g["day"] for g in daily["games"]] == [today],
          f"today's board holds today's game alone: {daily}")
    check(the_board.read("/api/boards/daily/2020-01-01")[1]["games"] == [], "an empty day")
    for path, status in [("/api/boards/daily/2027-02-30", 404), ("/api/boards/all?limit=0", 400),
                         ("/api/boards/all?limit=abc", 400), ("/api/boards/all?limit=5000", 400),
                         ("/api/boards/all?offset=-1", 400), ("/api/games/999999.pfr", 404),
                         ("/api/nothing", 404)]:
        got, answer = the_board.read(path)
        check(got == status and isinstance(answer.get("error"), str),
              f"{path}: {status} with a sentence, not {got} {answer}")


def forgeries(options, the_board, goldens):
    shots = goldens[[p for p in goldens if p.endswith("shots.pfr")][0]]
    juggle = goldens[[p for p in goldens if p.endswith("juggle.pfr")][0]]
    original = verify(options, juggle)
    # One input byte changed: the button let go in the 29th frame of the juggling game, which
    # spoils its first juggle. The board keeps the game the bytes now hold, with that game's own
    # score, never the original's.
    forged = bytearray(juggle)
    forged[header_length(juggle) + 5 * 28 + 4] ^= 1
    forged = bytes(forged)
    forged_line = verify(options, forged)
    score = lambda line: int(line.split(",")[0].split()[1])
    check(score(forged_line) != score(original), "the changed byte changes the score")
    status, answer = the_board.submit(forged, "forger")
    if check(status == 201, f"the changed game kept as itself, not {status} {answer}"):
        check(answer["line"] == forged_line and answer["score"] == score(forged_line),
              f"with its own line and score {answer}")

    today = datetime.datetime.now(datetime.timezone.utc).date()
    days_ago = lambda n: day_number(today - datetime.timedelta(days=n))
    random_bytes = random.Random(7).randbytes(10 * 1024 * 1024)
    long_game = shots[:header_length(shots)] + bytes(5) * 10_000_000
    cases = [
        ("another version", with_version(shots, b"9.9"), 422, "version 9.9"),
        ("another day's seed", as_days_game(shots, days_ago(0), day_seed(days_ago(1))), 422,
         "seed"),
        ("a day too far past", as_days_game(shots, days_ago(2)), 422, "past"),
        ("a day not begun", as_days_game(shots, days_ago(-2)), 422, "not begun"),
        ("the same game twice", shots, 409, "already"),
        ("a cut header", shots[:12], 422, "cut short"),
        ("cut short in its last frame", shots[:-2], 422, "cut short"),
        ("10 MB of random bytes", random_bytes, 413, "larger"),
        ("10 million frames", long_game, 413, "larger"),
        ("nothing", b"", 422, "empty"),
    ]
    for what, recording, status, sentence_part in cases:
        got, answer = the_board.submit(recording, "forger")
        sentence = answer.get("error", "")
        check(got == status and sentence_part in sentence and sentence.endswith("."),
              f"{what}: {status} with a sentence on '{sentence_part}', not {got} {answer}")
        check(the_board.healthy(), f"{what}: the board still answers")


def names(the_board, juggle):
    # Each name with a game of its own: the juggling game, ended sooner and sooner.
    stored = ["<b>x</b>", "'; DROP TABLE games;--", "Zoë \u2603", "x" * 32]
    ids = {}
    for n, name in enumerate(stored):
        status, answer = the_board.submit(shortened(juggle, 100 + n), name)
        if check(status == 201, f"the name {name!r} is taken, not {status} {answer}"):
            ids[answer["id"]] = name
    listed = {game["id"]: game["name"] for game in the_board.read("/api/boards/all")[1]["games"]}
    for game_id, name in ids.items():
        check(listed.get(game_id) == name, f"{name!r} returned exactly: {listed.get(game_id)!r}")
    status, answer = the_board.submit(shortened(juggle, 120), "  spaced out\t")
    check(status == 201, "a name with spaces about it")
    listed = {game["id"]: game["name"] for game in the_board.read("/api/boards/all")[1]["games"]}
    check(listed.get(answer.get("id")) == "spaced out", "is kept trimmed")
    refused = [("", "empty"), ("   ", "empty"), ("x" * 33, "longer"), ("a\x01b", "control"),
               ("line\nbreak", "control"), ("bell\x07", "control"), ("del\x7f", "control")]
    for name, sentence_part in refused:
        status, answer = the_board.submit(shortened(juggle, 130), name)
        check(status == 400 and sentence_part in answer.get("error", ""),
              f"the name {name!r} refused: {status} {answer}")
    status, _, data = the_board.request("POST", "/api/games", shortened(juggle, 130))
    check(status == 400 and "empty" in json.loads(data)["error"], "no name at all is refused")


def rate_limit(options, goldens, data):
    limited = board(options, data, "--rate", "3")
    try:
        shots = goldens[[p for p in goldens if p.endswith("shots.pfr")][0]]
        answers = [limited.submit(shortened(shots, 10 + n), "quick")[0] for n in range(3)]
        check(all(status in (201, 409) for status in answers), f"three in a minute: {answers}")
        status, answer = limited.submit(shortened(shots, 20), "quick")
        check(status == 429 and "minute" in answer.get("error", ""),
              f"the fourth refused with 429: {status} {answer}")
        # A board not told it stands behind a proxy takes no client's word for its address.
        status, _ = limited.submit(shortened(shots, 21), "quick", forwarded_for="10.0.0.9")
        check(status == 429, f"X-Forwarded-For does not escape the limit: {status}")
        check(limited.healthy(), "a limited address still reads")
    finally:
        limited.stop()
    check(any("refused 429" in line for line in limited.log), "the refusal is in the log")
    check(sum("submission from 127.0.0.1" in line for line in limited.log) == 5,
          f"a log line a submission: {limited.log}")

    # Behind a balancer every game comes from the balancer: each counts against the address it
    # names last, the one it added itself.
    proxied = board(options, data, "--rate", "2", "--behind-proxy")
    try:
        first = [proxied.submit(shortened(shots, 30 + n), "proxied", "6.6.6.6, 10.0.0.1")[0]
                 for n in range(2)]
        check(all(status in (201, 409) for status in first), f"two from 10.0.0.1: {first}")
        status, _ = proxied.submit(shortened(shots, 40), "proxied", "7.7.7.7, 10.0.0.1")
        check(status == 429, f"the third from 10.0.0.1 refused, whatever it says first: {status}")
        status, _ = proxied.submit(shortened(shots, 41), "proxied", "10.0.0.2")
        check(status in (201, 409), f"another player behind the balancer is not: {status}")
    finally:
        proxied.stop()
    check(any("submission from 10.0.0.2" in line for line in proxied.log),
          f"the log names the player's address: {proxied.log}")


def killed_while_busy(options, goldens, data):
    """SIGKILL while four players send games at once: every game answered as kept is there
    after the restart."""
    juggle = goldens[[p for p in goldens if p.endswith("juggle.pfr")][0]]
    busy = board(options, data, "--rate", "100000")
    answered = {}
    lock = threading.Lock()

    def player(first):
        for n in range(first, first + 400, 4):
            try:
                status, answer = busy.submit(shortened(juggle, 1000 + n), f"player {first}")
            except (OSError, http.client.HTTPException, ValueError):
                return
            if status == 201:
                with lock:
                    answered[answer["id"]] = shortened(juggle, 1000 + n)

    players = [threading.Thread(target=player, args=(k,)) for k in range(4)]
    for thread in players:
        thread.start()
    deadline = time.monotonic() + 20
    while len(answered) < 12 and time.monotonic() < deadline:
        time.sleep(0.01)
    busy.kill()
    for thread in players:
        thread.join(timeout=60)
    check(len(answered) >= 12, f"games were kept before the kill: {len(answered)}")

    again = board(options, data, "--rate", "100000")
    try:
        check(again.healthy(), "the board answers after its restart")
        listed = {game["id"]: game for game in
                  again.read("/api/boards/all?limit=1000")[1]["games"]}
        missing = [game_id for game_id in answered if game_id not in listed]
        check(not missing, f"every game answered kept is there: missing {missing}")
        for game_id, recording in answered.items():
            status, _, bytes_back = again.request("GET", f"/api/games/{game_id}.pfr")
            check(status == 200 and bytes_back == recording, f"game {game_id} whole")
        checksums = [game["checksum"] for game in listed.values()]
        check(len(checksums) == len(set(checksums)), "no game twice")
        status, answer = again.submit(shortened(juggle, 3000), "after the restart")
        check(status == 201, f"a game after the restart: {status} {answer}")
    finally:
        again.stop()
    if not options.database:
        check(not glob.glob(os.path.join(data, "submission-*")), "no recording left waiting")
        db = sqlite3.connect(os.path.join(data, "board.sqlite"))
        check(db.execute("PRAGMA integrity_check").fetchall() == [("ok",)], "integrity_check ok")
        check(db.execute("SELECT version FROM schema_version").fetchall() == [(1,)],
              "one schema version")
        db.close()


def site(options, data):
    folder = tempfile.mkdtemp(prefix="board_site_")
    try:
        with open(os.path.join(folder, "index.html"), "w") as page:
            page.write("<!doctype html><title>Pitfling</title>")
        served = board(options, data, "--site", folder)
        try:
            status, content_type, body = served.request("GET", "/")
            check(status == 200 and b"<title>Pitfling</title>" in body and "html" in content_type,
                  f"the page at /: {status} {content_type}")
            check(served.request("GET", "/api/health")[0] == 200, "the API beside the page")
        finally:
            served.stop()
    finally:
        shutil.rmtree(folder)


def command_line(options, data):
    """The options as a person types them, and a board that loses its verifier."""
    run = lambda *words: subprocess.run([options.board, *words], capture_output=True, text=True,
                                        timeout=30)
    done = run("--version")
    check(done.returncode == 0 and done.stdout == "pitfling-board 1.0\n", f"--version: {done}")
    done = run("--help")
    check(done.returncode == 0 and "--database URL" in done.stdout, "--help")
    for words in [(), ("--data",), ("--data", data, "--port", "http"), ("--data", data, "--rate",
                  "0"), ("--data", data, "--bogus")]:
        done = run(*words)
        check(done.returncode == 64 and done.stderr.startswith("pitfling-board: "),
              f"{words}: status 64 with a reason, not {done.returncode} {done.stderr!r}")
    done = run("--data", data, "--port", "0", "--verifier", "/nonexistent/pitfling-verify")
    check(done.returncode == 1 and "verifier" in done.stderr, f"no verifier: {done}")
    copy = os.path.join(data, "verifier copy")
    shutil.copy(options.verifier, copy)
    losing = board(argparse.Namespace(**{**vars(options), "verifier": copy}), data)
    try:
        check(losing.healthy(), "healthy with its verifier")
        os.remove(copy)
        status, _, body = losing.request("GET", "/api/health")
        check(status == 503 and "verifier" in json.loads(body)["error"],
              f"no longer healthy without it: {status} {body}")
    finally:
        losing.stop()


def verifiers_gone_wrong(options, goldens, data):
    """A verifier that crashes, hangs or babbles fails the game it was given, never the board."""
    shots = goldens[[p for p in goldens if p.endswith("shots.pfr")][0]]
    os.makedirs(data, exist_ok=True)
    behaviours = [("crashes", "kill -SEGV $$", "signal"),
                  ("hangs", "exec sleep 60", "longer than 2 seconds"),
                  ("babbles", "printf 'score \\377\\n'", "\ufffd")]
    for name, body, sentence_part in behaviours:
        script = os.path.join(data, name)
        with open(script, "w") as file:
            file.write(f'#!/bin/sh\n[ "$1" = --version ] && exec echo "pitfling-verify 1.0"\n{body}\n')
        os.chmod(script, 0o755)
        wrong = board(argparse.Namespace(**{**vars(options), "verifier": script}),
                      os.path.join(data, name + " board"), "--verifier-seconds", "1")
        try:
            status, answer = wrong.submit(shots, "unlucky")
            check(status == 422 and sentence_part in answer.get("error", ""),
                  f"a verifier that {name}: 422 with '{sentence_part}', not {status} {answer}")
            check(wrong.healthy(), f"a verifier that {name}: the board still answers")
            kept = wrong.read("/api/boards/all?limit=1000")[1]["games"]
            check(all(game["name"] != "unlucky" for game in kept), f"{name}: nothing kept")
        finally:
            wrong.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--board", required=True)
    parser.add_argument("--replays", required=True)
    parser.add_argument("--verifier")
    parser.add_argument("--database", help="postgresql://... in place of SQLite")
    options = parser.parse_args()
    if not options.verifier:
        options.verifier = os.path.join(os.path.dirname(options.board), "pitfling-verify")
    goldens = {path: open(path, "rb").read()
               for path in sorted(glob.glob(os.path.join(options.replays, "*.pfr")))}
    check(len(goldens) >= 3, "the golden replays are there")
    juggle = goldens[[p for p in goldens if p.endswith("juggle.pfr")][0]]

    scratch = tempfile.mkdtemp(prefix="board_api_")
    try:
        main_board = board(options, os.path.join(scratch, "main"), "--rate", "100000")
        try:
            check(main_board.healthy(), "a new board is healthy")
            kept = golden_games(options, main_board, goldens)
            reading(main_board, kept)
            forgeries(options, main_board, goldens)
            names(main_board, juggle)
        finally:
            main_board.stop()
        check(any(re.search(r"submission from 127\.0\.0\.1: kept id \d+ .*\(\d+ ms\)$", line)
                  for line in main_board.log), "a kept game's log line")
        check(any("refused 409" in line for line in main_board.log), "a refusal's log line")
        rate_limit(options, goldens, os.path.join(scratch, "rate"))
        killed_while_busy(options, goldens, os.path.join(scratch, "killed"))
        site(options, os.path.join(scratch, "site"))
        command_line(options, os.path.join(scratch, "command_line"))
        verifiers_gone_wrong(options, goldens, os.path.join(scratch, "wrong"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        print(f"{len(failures)} checks failed", file=sys.stderr)
        return 1
    print("the board kept, read back and refused every game as it should")
    return 0


if __name__ == "__main__":
    sys.exit(main())
