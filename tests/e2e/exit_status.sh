#!/usr/bin/env bash
# Exit statuses: 2 with no display to query, 0 on Escape during the intro, 0 on Escape in play,
# 0 when the window is closed; and a game without a sound device still plays.
source "$(dirname "$0")/lib/common.bash" "$@"

# No display: status 2 before any window exists.
status=0
(cd "$data_dir" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$binary" >/dev/null 2>&1) || status=$?
[ "$status" -eq 2 ] || fail "no display: status $status, expected 2"

start_x

# Escape during the intro quits at once.
start_game
wait_for_intro
escape
expect_exit 0

# Escape during play quits at once.
start_game
wait_for_intro
key Return  # any key but Escape skips the intro
sleep 0.5
kill -0 "$game_pid" || fail "skipping the intro ended the game"
escape
expect_exit 0

# No sound device: the game says so once on standard output and plays on, silent.
start_game "$data_dir" env SDL_AUDIODRIVER=nosuchdevice
wait_for_intro
key Return
sleep 0.5
kill -0 "$game_pid" || fail "the game ended without a sound device"
escape
expect_exit 0
[ "$(cat "$work/stdout.log")" = "There was an error opening the audio device" ] ||
    fail "unexpected standard output without a sound device: $(cat "$work/stdout.log")"

# Closing the window quits.
start_game
wait_for_intro
key Return
sleep 0.3
"$CLOSE_WINDOW" "$window"
expect_exit 0
echo "exit statuses as expected"
