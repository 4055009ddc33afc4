#!/usr/bin/env bash
# Plays a scripted game under Xvfb and saves the README's screenshots in docs/: the intro, bodies
# in flight with popups and blood, a flood, and the end screen (the clock sped up by faketime).
# Usage: tools/screenshots.sh [BINARY]   (default: build/pitfling)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$top/build/pitfling}")
out="$top/docs"
mkdir -p "$out"

display=:61
Xvfb "$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1

start() {
    (cd "$top/data" && exec env SDL_AUDIODRIVER=dummy "$@" "$binary") &
    game=$!
    for _ in $(seq 100); do
        window=$(xdotool search --name '^Pitfling$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
    echo "the game's window did not show" >&2
    exit 1
}
snap() { import -window root "$out/$1.png"; }
launch() {  # pulls the lever to x and lets go
    xdotool mousemove 52 400 mousedown 1
    for x in $(seq 80 40 "$1"); do xdotool mousemove "$x" 400; sleep 0.02; done
    xdotool mouseup 1
}
fire_at() { xdotool mousemove "$1" "$2" mousedown 1 sleep 0.06 mouseup 1; }

# The intro, a few lines in.
start
sleep 0.5
for _ in 1 2 3 4 5 6 7 8; do xdotool mousedown 1 sleep 0.1 mouseup 1; sleep 0.15; done
sleep 1
snap intro
xdotool key Escape
wait "$game" || true

# Bodies in flight, shot at as they cross the room.
start
xdotool key space
sleep 1.5
for round in 1 2 3; do
    launch $((300 + 80 * round))
    for step in $(seq 1 12); do
        fire_at $((200 + 25 * step)) $((160 + 8 * step))
        sleep 0.09
    done
    sleep 0.8
done
launch 420
for step in $(seq 1 8); do fire_at $((220 + 25 * step)) $((170 + 8 * step)); sleep 0.09; done
snap play
sleep 1.5
xdotool keydown space
sleep 5
snap flood
xdotool keyup space key Escape
wait "$game" || true

# The end screen: once the intro is skipped, libfaketime runs the game's clock 100 times faster
# (it still ticks at most once a frame, so this takes 300 frames).
clock_file=$(mktemp)
echo "+0" >"$clock_file"
start env LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
    FAKETIME_TIMESTAMP_FILE="$clock_file" FAKETIME_CACHE_DURATION=1 FAKETIME_DONT_FAKE_MONOTONIC=1
sleep 1.5
xdotool key space
sleep 0.5
echo "+0 x100" >"$clock_file"
launch 500
sleep 25
snap end
rm -f "$clock_file"
xdotool key Escape
wait "$game" || true
echo "screenshots in $out"
