#!/usr/bin/env bash
# Times a headless replay of a five-minute game: the juggling player records 30000 frames (five
# minutes at the game's nominal 100 frames a second, the clock ticking every 100 frames), then the
# game replays it through the rules alone, RUNS times. Usage: tools/replay_speed.sh [BUILD] [RUNS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$top/build}")
runs=${2:-3}
cmake --build "$build" --target pitfling pitfling_juggle_bot >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/pitfling_juggle_bot" "$work/five_minutes.pfr" 7 30000 100 >/dev/null
cd "$top/data"
for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e s wall, %U s user, %S s system" \
        "$build/pitfling" --replay "$work/five_minutes.pfr" --headless
done
