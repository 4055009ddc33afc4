#!/usr/bin/env bash
# Plays a scripted game under Xvfb and saves the README's screenshots in docs/: the intro, bodies
# in flight with popups and blood, a flood, and the end screen (the clock sped up by faketime).
# Usage: tools/screenshots.sh [BINARY]   (default: build/pitfling)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/lib.sh
. "$top/tools/lib.sh"
binary=$(realpath "${1:-$top/build/pitfling}")
out="$top/docs"
mkdir -p "$out"

game=""
# The games are kept nowhere but for the end screen's, kept in a folder of its own so that it
# shows the place a player's first game has.
keeping=(--no-save)
kept_folder=$(mktemp -d)
trap 'kill -KILL $game 2>/dev/null || true; kill $xvfb_pid 2>/dev/null || true; rm -rf "$kept_folder"' EXIT
start_xvfb || die "no Xvfb display could be started"

start() {
    (cd "$top/data" && exec env SDL_AUDIODRIVER=dummy "$@" "$binary" "${keeping[@]}") &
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
stop() {
    kill -KILL "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
}
launch() {  # grabs the lever handle, pulls it to x and lets go
    xdotool mousemove 52 400 mousedown 1
    sleep 0.2
    for x in $(seq 80 40 "$1"); do xdotool mousemove "$x" 400; sleep 0.03; done
    xdotool mouseup 1
}
# One shot: a press held over a couple of frames, then let go.
fire_at() { xdotool mousemove "$1" "$2" mousedown 1 sleep 0.08 mouseup 1 sleep 0.06; }

# The intro, a few lines in.
start
sleep 0.5
for _ in 1 2 3 4 5 6 7 8; do xdotool mousedown 1 sleep 0.1 mouseup 1; sleep 0.15; done
sleep 1
snap intro
stop

# Bodies in flight, shot as they leave the launch pad at the top right and rise over the room.
start
xdotool key --window "$window" space
sleep 2  # the first person walks to the pad
for round in 1 2 3; do
    launch $((120 + 40 * round))
    for step in $(seq 0 9); do
        fire_at $((585 - 14 * step)) $((160 - 9 * step))
    done
    snap play  # the last round's picture stays
    sleep 1.2  # the line moves up and the next person reaches the pad
done
sleep 1.5
xdotool keydown space
sleep 5
snap flood
xdotool keyup space
stop

# The end screen: once the intro is skipped, libfaketime runs the game's clock 100 times faster
# (it still ticks at most once a frame, so this takes 300 frames).
clock_file=$(mktemp)
echo "+0" >"$clock_file"
keeping=(--save-dir "$kept_folder")
start env LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
    FAKETIME_TIMESTAMP_FILE="$clock_file" FAKETIME_CACHE_DURATION=1 FAKETIME_DONT_FAKE_MONOTONIC=1
sleep 1.5
xdotool key --window "$window" space
sleep 0.5
echo "+0 x100" >"$clock_file"
launch 500
sleep 25
snap end
rm -f "$clock_file"
stop
echo "screenshots in $out"
