#!/usr/bin/env bash
# Five minutes in a few seconds under faketime: the clock runs out, the end screen replaces the
# HUD, clicks no longer fire, and the game stays up until Escape.
source "$(dirname "$0")/lib/common.bash" "$@"

game_data="$work/data"
cp -r "$data_dir" "$game_data"
rm -f "$game_data/sounds/music.mp3"

start_x
# The wall clock runs 100 times faster for the game; sleeps shrink with it.
start_game "$game_data" faketime -f '+0 x100'
key space
sleep 0.5
shot playing
sleep 5
kill -0 "$game_pid" || fail "the game ended by itself"
shot over

# The end screen's white text stands where the score line is; during play that band was room.
white_band() {
    convert "$work/$1.png" -crop 300x40+170+180 -fx 'r>0.9&&g>0.9&&b>0.9' \
        -format '%[fx:int(mean*w*h)]' info:
}
[ "$(white_band over)" -gt 30 ] || fail "no end-screen text ($(white_band over) white pixels)"
[ "$(white_band playing)" -lt "$(white_band over)" ] || fail "the band was already white in play"

# The lever handle (drawn at x 20..84, y 380..444 in play) is gone.
handle_left=$(changed_pixels playing over 64x64+20+380)
[ "$handle_left" -gt 300 ] || fail "the lever handle still shows ($handle_left)"

key Escape
expect_exit 0
echo "game over checks passed"
