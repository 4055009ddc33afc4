# Scripted games played by hand through xdotool, for recordings: launches with volleys of shots,
# the flood, and the clock run out under libfaketime. Needs common.bash, and the game started with
# faketime_env (below) so that the clock can be sped up. Timing is a player's, not a frame's: the
# same script gives a different game on every run, which is the point of recording it.

clock_file="$work/faketime"
faketime_env=(env LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
    FAKETIME_TIMESTAMP_FILE="$clock_file" FAKETIME_CACHE_DURATION=1 FAKETIME_DONT_FAKE_MONOTONIC=1)
echo "+0" >"$clock_file"

# Pulls the lever to x and lets go, then fires at a few points along the usual flight.
launch_and_shoot() {
    move 52 400
    xdotool mousedown 1
    sleep 0.3
    move "$1" 400
    sleep 0.3
    xdotool mouseup 1
    sleep 0.4
    local spot
    for spot in "260 230" "300 205" "330 190" "300 215" "260 240"; do
        # shellcheck disable=SC2086
        move $spot
        xdotool mousedown 1
        sleep 0.15
        xdotool mouseup 1
        sleep 0.15
    done
    sleep 0.6
}

# Holds Space for a while: the room floods, bodies float, the spikes sink and wash.
flood_for() {
    xdotool keydown space
    sleep "$1"
    xdotool keyup space
}

# The end screen's white text stands where the score line is; during play that band is room.
score_band_mask() {
    convert "$work/$1.png" -crop 300x40+170+180 -fx 'r>0.99&&g>0.99&&b>0.99' "$work/$2.png"
}
white_in_band() {
    convert "$work/$1.png" -crop 300x40+170+180 -fx 'r>0.99&&g>0.99&&b>0.99' \
        -format '%[fx:int(mean*w*h)]' info:
}

# Runs the clock out a hundred times faster and waits for the end screen; leaves it in the
# screenshot named by $1.
run_clock_out() {
    echo "+0 x100" >"$clock_file"
    local _
    for _ in $(seq 240); do
        sleep 0.5
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended by itself"
        shot "$1"
        [ "$(white_in_band "$1")" -gt 30 ] && return 0
    done
    fail "no end screen after two minutes"
}

# Waits for a replay in the window to reach its end screen (screenshot $1), then for it to end.
replay_end_screen() {
    local _
    for _ in $(seq 600); do
        kill -0 "$game_pid" 2>/dev/null || fail "the replay ended before its end screen showed"
        shot "$1"
        [ "$(white_in_band "$1")" -gt 30 ] && return 0
        sleep 0.2
    done
    fail "the replay showed no end screen"
}

# The scripted games, from the intro on.
play_shots_game() {
    key space
    sleep 1
    launch_and_shoot 250
    launch_and_shoot 420
    launch_and_shoot 330
    launch_and_shoot 500
    escape
}

# Shots, a flood, then the clock run out; the end screen is left in the screenshot "live_end".
play_flood_game() {
    key space
    sleep 1
    launch_and_shoot 300
    launch_and_shoot 450
    flood_for 3
    sleep 1
    launch_and_shoot 380
    run_clock_out live_end
    sleep 1
    escape
}
