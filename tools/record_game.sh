#!/usr/bin/env bash
# Records one of the scripted games played by hand through xdotool under a private Xvfb, as a
# golden replay: NAME.pfr (the recording), NAME.expected (the figures the game printed as it
# ended) and, for a game that reaches the end screen, NAME_end.png (the score line's white text).
# Usage: tools/record_game.sh shots|flood OUT_DIR [BINARY]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
name=$1
out=$(realpath "$2")
source "$top/tests/e2e/lib/common.bash" "$(realpath "${3:-$top/build/pitfling}")" "$top/data"
source "$top/tests/e2e/lib/scripted_game.bash"

start_x
game_args=(--record "$work/game.pfr")
start_game "$data_dir" "${faketime_env[@]}"
wait_for_intro
"play_${name}_game"
expect_exit 0
cp "$work/game.pfr" "$out/$name.pfr"
grep '^score ' "$work/stdout.log" >"$out/$name.expected"
if [ -e "$work/live_end.png" ]; then score_band_mask live_end "$name"_end && cp "$work/${name}_end.png" "$out/"; fi
cat "$out/$name.expected"
