#!/usr/bin/env bash
# A short game under Xvfb: the intro is skipped, the HUD shows 5:00, the lever launches a body,
# a click fires a shot that is heard, and Space floods the room. The music is left out and the
# shot sounds are a pure 1 kHz tone, so what the sound file holds can be checked exactly.
source "$(dirname "$0")/lib/common.bash" "$@"

game_data="$work/data"
cp -r "$data_dir" "$game_data"
rm -f "$game_data/sounds/music.mp3"
for n in 1 2 3 4 5; do
    sox -n -r 44100 -b 16 -c 2 "$game_data/sounds/shoot$n.wav" synth 0.5 sine 1000 vol 0.5
done
for f in "$game_data"/sounds/{oof,hit,spike}*.wav; do
    sox -n -r 44100 -b 16 -c 2 "$f" trim 0 0.1  # silent, so only the shots are heard
done

start_x
start_game "$game_data"
wait_for_intro
shot intro
key space  # any key but Escape skips the intro
sleep 1
shot play

# The clock reads 5:00 in white at the top left; the intro screen was black there.
white_in_clock=$(convert "$work/play.png" -crop 80x30+15+25 -fx 'r>0.9&&g>0.9&&b>0.9' \
    -format '%[fx:int(mean*w*h)]' info:)
[ "$white_in_clock" -gt 20 ] || fail "no white clock text at the top left ($white_in_clock pixels)"
[ "$(brightness play)" -gt "$(brightness intro)" ] || fail "the room is not drawn"

# Silence so far: no shot has been fired. Fire at the middle of the room and listen.
move 320 200
sleep 0.5
peak=0
for _ in 1 2 3; do  # a frame that swallowed the whole press fires nothing: try again
    bytes_before=$(stat -c %s "$work/sound.raw")
    click
    sleep 1.5
    tail -c +$((bytes_before + 1)) "$work/sound.raw" >"$work/after.raw"
    peak=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/after.raw" -n stat 2>&1 |
        awk '/Maximum amplitude/ {print $3}')
    awk -v p="$peak" 'BEGIN { exit !(p > 0.3) }' && break
done
awk -v p="$peak" 'BEGIN { exit !(p > 0.3) }' || fail "the shot was not heard (peak $peak)"
# The first fifth of a second after the silence: pure tone, nothing else.
freq=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/after.raw" -n remix 1 silence 1 1 1% trim 0 0.2 stat 2>&1 |
    awk '/Rough   frequency/ {print $3}')
awk -v f="$freq" 'BEGIN { exit !(f > 900 && f < 1100) }' || fail "the shot is not the tone ($freq Hz)"

# Pull the lever from its handle to the right and let go: a body flies into the room.
shot before_launch
move 52 400
sleep 0.2
xdotool mousedown 1
for x in 100 200 300 400 500; do
    move "$x" 400
    sleep 0.05
done
sleep 0.2
shot dragging
xdotool mouseup 1
sleep 0.3
shot after_launch
handle_moved=$(changed_pixels before_launch dragging 640x80+0+370)
[ "$handle_moved" -gt 500 ] || fail "the lever handle did not follow the drag ($handle_moved)"

# Hold Space: the flood rises over the floor and tints it blue between the spikes. On a loaded
# machine frames are slow and the water slow to rise, so look again for a while.
blue_floor() {  # floor pixels where blue leads
    convert "$work/$1.png" -crop 400x150+120+250 -fx 'b>r+0.05&&b>g+0.05' \
        -format '%[fx:int(mean*w*h)]' info:
}
dry=$(blue_floor play)
xdotool keydown space
flooded=""
for _ in $(seq 30); do
    sleep 0.5
    shot flood
    if [ "$(blue_floor flood)" -gt $((dry + 3000)) ]; then
        flooded=yes
        break
    fi
done
xdotool keyup space
[ -n "$flooded" ] || fail "the flood does not show ($dry blue floor pixels dry, $(blue_floor flood) flooded)"
echo "blue floor pixels: $dry dry, $(blue_floor flood) flooded"

escape
expect_exit 0
echo "play checks passed"
