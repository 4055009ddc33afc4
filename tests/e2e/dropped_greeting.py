#!/usr/bin/env python3
"""A display that hangs up on the game's first greetings, as an X server does when it resets
(its last client left) while the game is connecting: the game must try again and play.

The display the game is given is a socket of this script's. It reads each greeting and hangs up,
as a resetting server does, for the first DROPS connections; then it puts a link to the real Xvfb
in its place, so that every later connection reaches the server itself.

  dropped_greeting.py GAME DATA_DIR

Cases: one greeting dropped and three dropped (the game opens its window and leaves with 0 on
Escape); every greeting dropped (the game gives up with status 2, "no display", in a few tenths
of a second). Needs Xvfb, xdpyinfo, xwininfo and xdotool."""
import os
import socket
import subprocess
import sys
import threading
import time

GREETING_BYTES = 12  # an X client's first request: byte order, version and the lengths of its auth


def free_displays(count):
    found = []
    for n in range(150 + os.getpid() % 40, 260):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            found.append(n)
            if len(found) == count:
                return found
    raise RuntimeError("no free display numbers")


class hanging_up_display:
    """Listens where display :number's socket lies; hangs up on `drops` greetings (None: on all),
    then links the path to `target`, the real server's socket."""

    def __init__(self, number, target, drops):
        self.path = f"/tmp/.X11-unix/X{number}"
        self.target = target
        self.drops = drops
        self.dropped = 0
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(8)
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while self.drops is None or self.dropped < self.drops:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            with client:
                client.settimeout(2)
                try:
                    client.recv(GREETING_BYTES)
                except OSError:
                    pass
            self.dropped += 1
        # From here on every connection goes straight to the server. The link is made beside the
        # socket and moved over it, so that the path is never missing.
        link = self.path + ".link"
        os.symlink(self.target, link)
        os.rename(link, self.path)
        self.listener.close()

    def close(self):
        self.listener.close()
        if os.path.islink(self.path) or os.path.exists(self.path):
            os.unlink(self.path)


def find_window(env):
    out = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("0x") and "640x480" in line:
            return line.split()[0]
    return None


def run_case(game, data, drops):
    """The game's verdict against a display that drops `drops` greetings: 'window' when it opened
    its window and left with 0 on Escape, else what happened."""
    real, given = free_displays(2)
    xvfb = subprocess.Popen(["Xvfb", f":{real}", "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server_env = dict(os.environ, DISPLAY=f":{real}")
    display = None
    proc = None
    try:
        for _ in range(100):
            if subprocess.run(["xdpyinfo"], env=server_env, capture_output=True).returncode == 0:
                break
            time.sleep(0.05)
        display = hanging_up_display(given, f"/tmp/.X11-unix/X{real}", drops)
        game_env = dict(os.environ, DISPLAY=f":{given}", SDL_AUDIODRIVER="dummy")
        game_env.pop("SDL_VIDEODRIVER", None)
        started = time.monotonic()
        proc = subprocess.Popen([game], cwd=data, env=game_env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        for _ in range(200):
            if proc.poll() is not None:
                return f"status {proc.returncode} after {time.monotonic() - started:.2f} s", display.dropped
            win = find_window(server_env)
            if win:
                time.sleep(0.3)
                subprocess.run(["xdotool", "key", "--window", win, "Escape"], env=server_env,
                               capture_output=True)
                status = proc.wait(5)
                return ("window" if status == 0 else f"window, then status {status}"), display.dropped
            time.sleep(0.05)
        return "neither a window nor an exit in 10 s", display.dropped
    finally:
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
        if display:
            display.close()
        xvfb.terminate()
        xvfb.wait()


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    game, data = os.path.abspath(argv[0]), argv[1]
    failures = 0
    # (greetings dropped, expected verdict, expected drops seen)
    cases = [(1, "window", 1), (3, "window", 3), (None, "status 2", 4)]
    for drops, expected, seen in cases:
        verdict, dropped = run_case(game, data, drops)
        ok = verdict.startswith(expected) and dropped == seen
        print(f"{'ok  ' if ok else 'FAIL'} drops {drops}: {verdict}, {dropped} greetings dropped"
              f" (expected {expected}, {seen})", flush=True)
        failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
