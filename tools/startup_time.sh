#!/usr/bin/env bash
# Measures how long the game takes from its start to the first picture of the intro (every asset
# loaded and decoded), under Xvfb, over a few runs. Usage: tools/startup_time.sh [BINARY] [RUNS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/lib.sh
. "$top/tools/lib.sh"
binary=$(realpath "${1:-$top/build/pitfling}")
runs=${2:-5}

trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
start_xvfb || die "no Xvfb display could be started"

for run in $(seq "$runs"); do
    start=$(date +%s.%N)
    (cd "$top/data" && exec env SDL_AUDIODRIVER=dummy "$binary" --no-save >/dev/null 2>&1) &
    game=$!
    # The intro's CLICK prompt at the top right is its first picture.
    until [ "$(import -window root -crop 110x40+490+0 png:- 2>/dev/null |
        convert png:- -format '%[fx:maxima.r>0.5]' info: 2>/dev/null)" = 1 ]; do
        sleep 0.02
    done
    end=$(date +%s.%N)
    kill -KILL "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    printf 'run %d: %.2f s to the intro\n' "$run" "$(echo "$end - $start" | bc)"
done
