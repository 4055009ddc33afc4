#!/usr/bin/env bash
# Bigger pictures on a 1920 x 1080 screen with a window manager: --scale 2 opens a 1280 x 960
# window whose lever works where the player sees the handle; --fullscreen fills the screen with
# the picture between black bars; Alt+Enter switches both ways, in the intro and in play, and
# the game runs on with its textures and its text.
source "$(dirname "$0")/lib/common.bash" "$@"

# Waits for the game's window to take a size (WIDTHxHEIGHT): the window manager takes a moment.
expect_size() {
    local _
    for _ in $(seq 100); do
        window_geometry
        [ "${win_w}x${win_h}" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the window is ${win_w}x${win_h}, not $1 ($2)"
}

# Takes a picture and checks it, again and again for up to ten seconds: after a switch the window
# shows what it held until the game draws its next frame.
eventually() {
    local check=$1 name=$2 _
    for _ in $(seq 20); do
        picture "$name"
        "$check" "$name" && return 0
        sleep 0.5
    done
    return 1
}

# The intro's CLICK prompt at the top right of a picture.
prompt_shows() {
    [ "$(convert "$work/$1.png" -crop 110x40+490+0 -format '%[fx:maxima.r>0.5]' info:)" = 1 ]
}

# The clock (5:00 or a little less) in white at the top left of a picture.
clock_shows() {
    local white
    white=$(convert "$work/$1.png" -crop 80x30+15+25 -fx 'r>0.8&&g>0.8&&b>0.8' \
        -format '%[fx:int(mean*w*h)]' info:)
    [ "$white" -gt 20 ]
}

# The game still plays: pictures a second apart differ (the crosshair turns every frame).
expect_running() {
    local changed
    picture "$1_a"
    sleep 1
    picture "$1_b"
    changed=$(changed_pixels "$1_a" "$1_b" 640x480+0+0)
    [ "$changed" -gt 0 ] || fail "the game stands still ($1)"
}

# The brightest pixel of a region (WxH+X+Y) of a screenshot, 0..255.
brightest() {
    convert "$work/$1.png" -crop "$2" +repage -colorspace Gray -format '%[fx:int(255*maxima)]' info:
}

start_x 1920x1080
start_window_manager

# ---- twice the size: the window, and the lever worked at its scaled place ----------------------
game_args=(--scale 2 --record "$work/scaled.pfr")
start_game
wait_for_intro
expect_size 1280x960 "--scale 2"
key space  # skips the intro
sleep 3    # the front person walks to the launch pad
eventually clock_shows before_launch || fail "no clock at the top left of the picture"

# The handle's centre is the game's pixel (52, 400): (104, 800) in a window twice the size.
move 104 800
sleep 0.5
xdotool mousedown 1
sleep 1  # a frame must see the press on the handle before the pointer moves on
for x in 300 500 700 900 1000; do
    move "$x" 800
    sleep 0.2
done
sleep 0.5
picture dragging
xdotool mouseup 1
sleep 1
handle_moved=$(changed_pixels before_launch dragging 640x80+0+370)
[ "$handle_moved" -gt 500 ] || fail "the lever handle did not follow the drag ($handle_moved)"
escape
expect_exit 0

# The recorded game through the rules alone: the release launched the person on the pad.
summary=$(cd "$data_dir" && "$binary" --replay "$work/scaled.pfr" --headless)
[[ "$summary" == *"people launched 1, checksum "* ]] || fail "the drag launched nobody: $summary"

# ---- fullscreen, and Alt+Enter both ways in the intro and in play ---------------------------
game_args=(--fullscreen)
start_game
wait_for_intro
expect_size 1920x1080 "--fullscreen"
key alt+Return
expect_size 640x480 "Alt+Enter in the intro"
eventually prompt_shows intro_window || fail "the intro is gone after Alt+Enter"
key alt+Return
expect_size 1920x1080 "Alt+Enter again in the intro"
eventually prompt_shows intro_fullscreen || fail "the intro is gone after Alt+Enter again"

key space
move $(in_window 320 240)  # the gun aims at the middle of the room
eventually clock_shows fullscreen_play || fail "no clock at the top left in fullscreen"
shot screen
# 4:3 in 16:9: the picture is 1440 x 1080 in the middle, with black bars 240 wide either side.
[ "$(brightest screen 240x1080+0+0)" -eq 0 ] || fail "no black bar on the left"
[ "$(brightest screen 240x1080+1680+0)" -eq 0 ] || fail "no black bar on the right"
[ "$(brightness fullscreen_play)" -gt 40 ] || fail "the room does not fill the picture"
expect_running fullscreen

key alt+Return
expect_size 640x480 "Alt+Enter in play"
eventually clock_shows windowed || fail "no clock in the window after Alt+Enter"
expect_running windowed

key alt+Return
expect_size 1920x1080 "Alt+Enter again in play"
move $(in_window 320 240)
eventually clock_shows fullscreen_again || fail "no clock in fullscreen after Alt+Enter again"
expect_running fullscreen_again
# The same GL context throughout: the stone walls keep their texture after the two switches.
wall_changed=$(compare -metric AE -fuzz 15% -crop 200x50+400+40 "$work/fullscreen_play.png" \
    "$work/fullscreen_again_b.png" null: 2>&1 | cut -d' ' -f1 || true)
[ "$wall_changed" -lt 500 ] || fail "the walls look different after switching ($wall_changed)"

escape
expect_exit 0
echo "scale checks passed"
