#!/usr/bin/env python3
"""Starts the game again and again, each time on a fresh Xvfb, the way a test harness or a busy
desktop meets it: while the game connects, other short-lived X clients come and go (two window
look-ups every 50 ms). Each launch must open its window, take the intro's skip, a pull of the
lever and three shots, and end with status 0 on Escape.

A fresh Xvfb resets whenever its last client leaves, and a reset drops every connection still in
its greeting; a game that takes one try at the display then opens no window. A fault of one
launch in twenty goes unseen in 100 launches with a chance of 0.6 %.

  launch_loop.py GAME DATA_DIR [COUNT] [-- GAME_ARGS...]

Needs Xvfb, xdpyinfo and xwininfo (x11-utils) and xdotool. Exit status 0 when every launch was
good; each bad one is reported with the end of the game's output."""
import os
import subprocess
import sys
import tempfile
import time


def xdo(env, *args):
    subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True)


def find_window(env):
    """The game's 640x480 window among the root's children, or None."""
    out = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("0x") and "640x480" in line:
            return line.split()[0]
    return None


def free_display():
    return next(n for n in range(70 + os.getpid() % 50, 200)
                if not os.path.exists(f"/tmp/.X{n}-lock")
                and not os.path.exists(f"/tmp/.X11-unix/X{n}"))


def play_briefly(env, proc, win):
    """Skips the intro, pulls the lever, fires three shots and leaves; the verdict."""
    time.sleep(0.4)
    xdo(env, "key", "--window", win, "x")
    time.sleep(0.3)
    xdo(env, "mousemove", "--window", win, 52, 400)
    xdo(env, "mousedown", 1)
    xdo(env, "mousemove", "--window", win, 300, 400)
    time.sleep(0.05)
    xdo(env, "mouseup", 1)
    for _ in range(3):
        xdo(env, "mousemove", "--window", win, 320, 250)
        xdo(env, "click", 1)
        time.sleep(0.05)
    time.sleep(0.2)
    if proc.poll() is not None:
        return f"died (status {proc.poll()})"
    xdo(env, "key", "--window", win, "Escape")
    try:
        status = proc.wait(5)
    except subprocess.TimeoutExpired:
        status = None
    return "ok" if status == 0 else f"Escape gave status {status}"


def launch(game, data, args, display):
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=f":{display}", SDL_AUDIODRIVER="dummy")
    for _ in range(100):
        if subprocess.run(["xdpyinfo"], env=env, capture_output=True).returncode == 0:
            break
        time.sleep(0.05)
    out = tempfile.TemporaryFile()
    proc = subprocess.Popen([game, *args], cwd=data, env=env, stdout=out, stderr=subprocess.STDOUT)
    try:
        win = None
        for _ in range(200):
            if proc.poll() is not None:
                break
            # Two look-ups back to back: two clients that connect, ask and leave.
            win = find_window(env)
            win = find_window(env) or win
            if win:
                break
            time.sleep(0.05)
        verdict = play_briefly(env, proc, win) if win else f"no window (status {proc.poll()})"
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        xvfb.terminate()
        xvfb.wait()
        out.seek(0)
        text = out.read().decode(errors="replace").strip()
    return verdict, text


def main(argv):
    args = []
    if "--" in argv:
        i = argv.index("--")
        args, argv = argv[i + 1:], argv[:i]
    if len(argv) < 2:
        print(__doc__)
        return 2
    game, data = os.path.abspath(argv[0]), argv[1]
    count = int(argv[2]) if len(argv) > 2 else 40
    display = free_display()
    bad = 0
    for i in range(count):
        verdict, text = launch(game, data, args, display)
        if verdict != "ok":
            bad += 1
            print(f"launch {i + 1}: {verdict}; output: {text[-400:]!r}", flush=True)
    print(f"{count - bad}/{count} launches good")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
