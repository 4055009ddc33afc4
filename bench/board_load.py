#!/usr/bin/python3
"""Load on a real board: starts pitfling-board on 127.0.0.1 (its games in SQLite in a scratch
folder, or in a throwaway PostgreSQL from tests/board/postgres.sh), sends it distinct games from
K client processes, then reads its board of every game from them, and prints submissions a
second, their latency (p50, p99), reads a second, and the processor time of the clients and of
the board (its verifiers included), so that a client that is the bottleneck shows itself.

The games are made here, cheaply, each a game of its own (a checksum of its own) by its length:
  --kind idle           a player who touches nothing, F + n frames for the n-th game (a recording is
                        its header and five bytes a frame; idle games of different seeds often end
                        alike, as an idle player draws few random numbers, so they share one seed)
  --kind juggle         the golden juggling game (tests/replays/juggle.pfr, 4,000 frames) ended n + 1
                        frames sooner
  --kind five_minutes   the juggling game, then still frames to five minutes at a hundred frames a
                        second (30,000 frames), ended n + 1 frames sooner: what a whole game costs Every run is bounded: at most --games submissions and --reads reads, and at
most --seconds for each of the two.

    bench/board_load.py --board build/pitfling-board [--database sqlite|postgres] [--clients K]

Python's standard library alone (for /usr/bin/python3)."""

import argparse
import http.client
import multiprocessing
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
POSTGRES_SCRIPT = os.path.join(HERE, "..", "tests", "board", "postgres.sh")
TICK_EVERY = 100  # the game's clock ticks once every 100 frames
FIVE_MINUTES = 30000  # frames in a whole game at a hundred frames a second
CLOCK_TICKED, LEFT_THE_GAME = 4, 8


def recording(seed, frames, version):
    """A game of an idle player: the pointer at rest, the clock ticking, the last frame the end."""
    name = version.encode()
    head = b"PFREPLAY" + struct.pack("<HB", 1, len(name)) + name + struct.pack("<I", seed)
    body = bytearray()
    for frame in range(frames):
        flags = CLOCK_TICKED if frame % TICK_EVERY == TICK_EVERY - 1 else 0
        if frame == frames - 1:
            flags |= LEFT_THE_GAME
        body += struct.pack("<HHB", 320, 240, flags)
    return head + bytes(body)


class game_maker:
    """The n-th game of the run's kind (a class, so that the client processes can be given it)."""

    def __init__(self, arguments, version):
        self.kind, self.seed, self.frames, self.version = (arguments.kind, arguments.seed,
                                                           arguments.frames, version)
        if self.kind == "idle":
            return
        with open(os.path.join(arguments.replays, "juggle.pfr"), "rb") as golden:
            juggle = golden.read()
        self.whole = juggle
        if self.kind == "five_minutes":
            header = 8 + 2 + 1 + juggle[10] + 4
            played = juggle[header:len(juggle) - 5]  # its last frame says the player left
            still = bytearray()
            for frame in range(len(played) // 5, FIVE_MINUTES):
                flags = CLOCK_TICKED if frame % TICK_EVERY == TICK_EVERY - 1 else 0
                still += struct.pack("<HHB", 320, 240, flags)
            self.whole = juggle[:header] + played + bytes(still)

    def __call__(self, number):
        if self.kind == "idle":
            return recording(self.seed, self.frames + number, self.version)
        return self.whole[:len(self.whole) - 5 * (number + 1)]


def cpu_seconds(pid):
    """The process's processor time with that of the children it has waited for (the board's
    verifiers), in seconds."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return sum(int(fields[i]) for i in (11, 12, 13, 14)) / os.sysconf("SC_CLK_TCK")


def connect(port):
    """A kept-alive connection that sends each write at once, as browsers and libcurl do: without
    it a request's body would wait for the board to acknowledge its headers."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    connection.connect()
    connection.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return connection


class client:
    """One kept-alive connection and what its requests were answered: each request's latency and
    the answers by status. A connection that breaks is made again and the request counts as not
    answered."""

    def __init__(self, port):
        self.port, self.connection = port, connect(port)
        self.latencies, self.statuses = [], {}
        self.started = time.process_time()

    def ask(self, method, path, body=None, headers=None):
        begun = time.perf_counter()
        try:
            self.connection.request(method, path, body, headers or {})
            answer = self.connection.getresponse()
            answer.read()
            status = answer.status
        except (OSError, http.client.HTTPException):
            self.connection.close()
            self.connection = connect(self.port)
            status = "no answer"
        self.latencies.append(time.perf_counter() - begun)
        self.statuses[status] = self.statuses.get(status, 0) + 1

    def results(self):
        return self.latencies, self.statuses, time.process_time() - self.started


def submit_share(job):
    """One client: its share of the games, one after another on one kept-alive connection."""
    port, make, numbers, deadline = job
    asking = client(port)
    for number in numbers:
        if time.time() >= deadline:
            break
        asking.ask("POST", f"/api/games?name=load{number}", make(number),
                   {"Content-Type": "application/octet-stream"})
    return asking.results()


def read_share(job):
    """One client reading the board of every game, again and again."""
    port, count, deadline = job
    asking = client(port)
    for _ in range(count):
        if time.time() >= deadline:
            break
        asking.ask("GET", "/api/boards/all?limit=100")
    return asking.results()


def percentile(sorted_values, fraction):
    if not sorted_values:
        return float("nan")
    return sorted_values[min(len(sorted_values) - 1, int(fraction * len(sorted_values)))]


def run_phase(pool, work, jobs, board_pid):
    board_before = cpu_seconds(board_pid)
    begun = time.perf_counter()
    results = pool.map(work, jobs)
    wall = time.perf_counter() - begun
    board_cpu = cpu_seconds(board_pid) - board_before
    latencies = sorted(x for result in results for x in result[0])
    statuses = {}
    for result in results:
        for status, count in result[1].items():
            statuses[status] = statuses.get(status, 0) + count
    client_cpu = sum(result[2] for result in results)
    return latencies, statuses, wall, client_cpu, board_cpu


def report(what, clients, latencies, statuses, wall, client_cpu, board_cpu, good):
    done = statuses.get(good, 0)
    print(f"{what}: {len(latencies)} in {wall:.2f} s, {done / wall:.1f} answered {good} a second; "
          f"latency p50 {1000 * percentile(latencies, 0.5):.1f} ms, "
          f"p99 {1000 * percentile(latencies, 0.99):.1f} ms; answers {dict(sorted(statuses.items(), key=str))}")
    print(f"  processor time: clients {client_cpu:.2f} s ({100 * client_cpu / (wall * clients):.0f} % "
          f"of the {clients} clients' time), board with its verifiers {board_cpu:.2f} s "
          f"({board_cpu / wall:.1f} processors)")


def start_board(arguments, scratch):
    # The folder holds each recording while it is replayed (and, without PostgreSQL, the
    # database); a board with PostgreSQL does not make it itself.
    os.makedirs(os.path.join(scratch, "data"))
    command = [arguments.board, "--data", os.path.join(scratch, "data"), "--listen", "127.0.0.1",
               "--port", "0", "--rate", "1000000"]
    if arguments.database == "postgres":
        # A server that waits for the disk on every commit, as SQLite's board does.
        url = subprocess.run(["bash", POSTGRES_SCRIPT, "start", os.path.join(scratch, "pg"),
                              str(os.getpid())], check=True, capture_output=True, text=True,
                             env=dict(os.environ, PITFLING_POSTGRES_FSYNC="on")).stdout.strip()
        command += ["--database", url]
    log_path = os.path.join(scratch, "board.log")
    log = open(log_path, "w")
    board = subprocess.Popen(command, stdout=log, stderr=log)
    deadline = time.time() + 30
    while time.time() < deadline:
        with open(log_path) as text:
            found = re.search(r"listening on \S+ port (\d+)", text.read())
        if found:
            return board, int(found.group(1)), log_path
        if board.poll() is not None:
            break
        time.sleep(0.05)
    board.kill()
    with open(log_path) as text:
        sys.exit(f"board_load: the board did not start:\n{text.read()}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--board", required=True, help="the pitfling-board to load")
    parser.add_argument("--database", choices=["sqlite", "postgres"], default="sqlite")
    parser.add_argument("--clients", type=int, default=8, help="client processes at once")
    parser.add_argument("--games", type=int, default=2000, help="at most this many submissions")
    parser.add_argument("--kind", choices=["idle", "juggle", "five_minutes"], default="juggle")
    parser.add_argument("--frames", type=int, default=3000,
                        help="frames in the first idle game")
    parser.add_argument("--replays", default=os.path.join(HERE, "..", "tests", "replays"))
    parser.add_argument("--reads", type=int, default=20000, help="at most this many reads")
    parser.add_argument("--seconds", type=float, default=60, help="at most this long a phase")
    parser.add_argument("--seed", type=int, default=7, help="the games' seed")
    arguments = parser.parse_args()
    arguments.board = os.path.abspath(arguments.board)

    version = subprocess.run([arguments.board, "--version"], check=True, capture_output=True,
                             text=True).stdout.split()[-1]
    scratch = tempfile.mkdtemp(prefix="board_load_")
    os.chmod(scratch, 0o755)  # a PostgreSQL run as root gives the cluster to another user
    board = None
    try:
        board, port, log_path = start_board(arguments, scratch)
        k = arguments.clients
        print(f"board_load: {arguments.database}, {k} clients, games {arguments.kind}, "
              f"{os.cpu_count()} processors")
        with multiprocessing.get_context("fork").Pool(k) as pool:
            deadline = time.time() + arguments.seconds
            make = game_maker(arguments, version)
            numbers = list(range(arguments.games))
            jobs = [(port, make, numbers[c::k], deadline) for c in range(k)]
            report("submissions", k, *run_phase(pool, submit_share, jobs, board.pid), 201)

            deadline = time.time() + arguments.seconds
            share = -(-arguments.reads // k)
            jobs = [(port, share, deadline) for _ in range(k)]
            report("reads of /api/boards/all", k, *run_phase(pool, read_share, jobs, board.pid), 200)
    finally:
        if board:
            board.terminate()
            board.wait()
        if arguments.database == "postgres":
            subprocess.run(["bash", POSTGRES_SCRIPT, "stop", os.path.join(scratch, "pg")])
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
