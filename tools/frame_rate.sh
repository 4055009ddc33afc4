#!/usr/bin/env bash
# Measures the game's frame rate under Xvfb: skips the intro, lets a few bodies fly and prints the
# frames per second of every stretch of 50 frames. Usage: tools/frame_rate.sh [BINARY] [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$top/build/pitfling}")
seconds=${2:-10}
work=$(mktemp -d)
gcc -shared -fPIC -O2 "$top/tools/frame_rate/swap_counter.c" -o "$work/swap_counter.so" -ldl

display=:63
Xvfb "$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1

(
    sleep 2
    xdotool key space
    sleep 1
    for x in 200 350 500; do  # a few launches, so bodies fly while the frames are counted
        xdotool mousemove 52 400 mousedown 1 sleep 0.2 mousemove "$x" 400 sleep 0.2 mouseup 1
        sleep 1
    done
    sleep "$seconds"
    xdotool key Escape
) &
cd "$top/data"
SDL_AUDIODRIVER=dummy LD_PRELOAD="$work/swap_counter.so" "$binary" 2>&1 >/dev/null | grep frames
