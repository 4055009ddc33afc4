#!/usr/bin/env bash
# Five minutes in a few seconds under faketime: the clock runs out, the end screen replaces the
# HUD, clicks no longer fire, and the game stays up until Escape.
source "$(dirname "$0")/lib/common.bash" "$@"

game_data="$work/data"
cp -r "$data_dir" "$game_data"
rm -f "$game_data/sounds/music.mp3"

# The end screen's white text stands where the score line is; during play that band is room.
white_band() {
    convert "$work/$1.png" -crop 300x40+170+180 -fx 'r>0.9&&g>0.9&&b>0.9' \
        -format '%[fx:int(mean*w*h)]' info:
}

start_x
# The game's wall clock comes from libfaketime, at its normal pace until the intro is skipped and
# then 100 times faster. The clock ticks at most once a frame, so the game still takes 300 frames
# to end: poll for the end screen.
clock_file="$work/faketime"
echo "+0" >"$clock_file"
start_game "$game_data" env LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
    FAKETIME_TIMESTAMP_FILE="$clock_file" FAKETIME_CACHE_DURATION=1 FAKETIME_DONT_FAKE_MONOTONIC=1
wait_for_intro
key space
sleep 0.5
echo "+0 x100" >"$clock_file"
sleep 0.5
shot playing
[ "$(white_band playing)" -lt 10 ] || fail "the score band is already white in play"
ended=""
for _ in $(seq 240); do
    sleep 0.5
    kill -0 "$game_pid" || fail "the game ended by itself"
    shot over
    if [ "$(white_band over)" -gt 30 ]; then
        ended=yes
        break
    fi
done
[ -n "$ended" ] || fail "no end-screen text after two minutes"

# The lever handle (drawn at x 20..84, y 380..444 in play) is gone, and clicks fire nothing.
sleep 0.5
shot over
handle_left=$(changed_pixels playing over 64x64+20+380)
[ "$handle_left" -gt 300 ] || fail "the lever handle still shows ($handle_left)"
bytes_before=$(stat -c %s "$work/sound.raw")
move 320 200
click
sleep 0.5
peak=$(tail -c +$((bytes_before + 1)) "$work/sound.raw" |
    sox -t raw -r 44100 -e signed -b 16 -c 2 - -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
awk -v p="$peak" 'BEGIN { exit !(p < 0.001) }' || fail "a click fired after the end (peak $peak)"

escape
expect_exit 0
echo "game over checks passed"
