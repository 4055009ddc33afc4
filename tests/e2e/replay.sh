#!/usr/bin/env bash
# A game recorded by hand under Xvfb (launches, shots, a flood, the clock run out) replays to the
# same figures headless and in the window, and the window's end screen shows the same score; the
# golden flood recording does the same in the window.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/scripted_game.bash"
goldens=$(cd "$(dirname "$0")/../replays" && pwd)

start_x

# Played live and recorded; the game prints its figures as it ends.
game_args=(--record "$work/game.pfr")
start_game "$data_dir" "${faketime_env[@]}"
wait_for_intro
play_flood_game
expect_exit 0
live=$(grep '^score ' "$work/stdout.log") || fail "the recording game printed no figures"
score_band_mask live_end live_mask
echo "live: $live"

# Headless: no window, the same figures.
headless=$(cd "$data_dir" && "$binary" --replay "$work/game.pfr" --headless)
[ "$headless" = "$live" ] || fail "headless replay gave '$headless', the game '$live'"

# In the window: no intro, the same figures printed at its end, and the same score line on its
# end screen, white pixel for white pixel.
game_args=(--replay "$work/game.pfr")
start_game "$data_dir"
replay_end_screen replay_end
# The live game's sleeps ran a hundred times faster with its clock, so the frames it played on
# the end screen before Escape can take the replay, at its own pace, well over ten seconds.
expect_exit 0 60
windowed=$(grep '^score ' "$work/stdout.log") || fail "the windowed replay printed no figures"
[ "$windowed" = "$live" ] || fail "windowed replay gave '$windowed', the game '$live'"
score_band_mask replay_end replay_mask
differ=$(compare -metric AE "$work/live_mask.png" "$work/replay_mask.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the end screens' score lines differ in $differ pixels"

# The golden flood game in the window ends on its recorded figures and its recorded score line.
game_args=(--replay "$goldens/flood.pfr")
start_game "$data_dir"
replay_end_screen golden_end
expect_exit 0
[ "$(grep '^score ' "$work/stdout.log")" = "$(cat "$goldens/flood.expected")" ] ||
    fail "the golden flood replay printed '$(cat "$work/stdout.log")'"
score_band_mask golden_end golden_mask
differ=$(compare -metric AE "$goldens/flood_end.png" "$work/golden_mask.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the golden flood's end screen differs from its recording in $differ pixels"

echo "replay checks passed"
