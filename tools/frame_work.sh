#!/usr/bin/env bash
# Measures a frame's work and the start-up of the game beside the floor program, in one go under
# one Xvfb, with the shipped data and the frame probe preloaded into both (see
# tools/frame_work/frame_probe.c for what "work" and "start-up" mean).
#
# The floor program runs first, its frames only clearing, swapping and sleeping. Then the game:
# the intro is skipped with a key, and three phases are played and measured one after another:
#   play   three people launched with the lever and a dozen shots fired;
#   flood  Space held while shooting: the water rises to the top and stays, then, let go, sinks;
#   crowd  twenty people launched about 1.3 s apart (the world ignores a launch while the next
#          person still walks to the pad), then shots with twenty bodies in the room; measured
#          from the first launch, the launches' frames included.
#
# Prints, for each round, the frames counted, the median and p99 work of the floor and of each
# phase, the start-up to the first swapped frame (the game's is in the intro) and the game against
# the floor: each phase's median and p99 over the floor's median (a frame of the game against a
# frame that only clears and swaps; the floor's own p99 is scheduling noise).
#
# Usage: tools/frame_work.sh [--phases LIST] [--rounds N] [--marks] [--perf FILE] [BUILD_DIR]
#   --phases LIST  the phases to play, of play,flood,crowd (default: all three)
#   --crowd        the same as --phases crowd
#   --marks        also prints the start-up steps of both (SDL, window, sound device, data files)
#   --perf FILE    records each phase's measured stretch with `perf record -g` (every thread) in
#                  FILE.PHASE
# Needs Xvfb, xdotool and gcc. The display is a free one (tools/lib.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/lib.sh
. "$top/tools/lib.sh"
phases=play,flood,crowd
rounds=1
marks=0
perf_out=""
build=$top/build
while [ $# -gt 0 ]; do
    case "$1" in
        --crowd) phases=crowd ;;
        --phases) phases=$2; shift ;;
        --rounds) rounds=$2; shift ;;
        --marks) marks=1 ;;
        --perf) perf_out=$(realpath -m "$2"); shift ;;
        *) build=$1 ;;
    esac
    shift
done
game=$(realpath "$build/pitfling")
floor=$(realpath "$build/bench/pitfling_floor")

work=$(mktemp -d)
gcc -shared -fPIC -O2 "$top/tools/frame_work/frame_probe.c" -o "$work/frame_probe.so" -ldl

trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
start_xvfb || die "no Xvfb display could be started"

now() { date +%s.%N; }

# Starts a program in the data folder with the probe, logging to $1; its pid lands in $started.
launch() {
    local log=$1
    shift
    local t0
    t0=$(date +%s%N)
    (cd "$top/data" && exec env SDL_AUDIODRIVER=dummy LD_PRELOAD="$work/frame_probe.so" \
        FRAME_PROBE_LOG="$log" FRAME_PROBE_T0_NS="$t0" "$@" >/dev/null 2>&1) &
    started=$!
}

wait_for_first_frame() {
    for _ in $(seq 100); do
        grep -q '^start' "$1" 2>/dev/null && return 0
        sleep 0.05
    done
    echo "no frame from the program" >&2
    return 1
}

# A drag of the lever from its grab box to x: the launch comes on the release.
pull_lever() {
    xdotool mousemove 52 400 mousedown 1 sleep 0.1 mousemove 200 400 sleep 0.05 \
        mousemove "$1" 400 sleep 0.1 mouseup 1
}

shoot() {
    xdotool mousemove "$1" "$2" click 1
    sleep 0.3
}

# perf over one phase's measured stretch, when asked for.
perf_pid=""
start_perf() {
    [ -n "$perf_out" ] || return 0
    perf record -g -F 499 -o "$perf_out.$1" -p "$started" >/dev/null 2>&1 &
    perf_pid=$!
}
stop_perf() {
    [ -n "$perf_pid" ] || return 0
    kill -INT "$perf_pid"
    wait "$perf_pid" || true
    perf_pid=""
}

# Work statistics of the frames in the log between two wall-clock times: count, median, p99.
stats() {
    awk -v from="$2" -v to="$3" '$1 == "frame" && $2 >= from && $2 <= to { print $3 }' "$1" |
        sort -g | awk '{ w[NR] = $1 } END {
            if (NR == 0) { print "0 nan nan"; exit }
            m = int((NR + 1) / 2); p = int(NR * 0.99 + 0.999); if (p > NR) p = NR
            printf "%d %.2f %.2f\n", NR, w[m], w[p] }'
}

start_up() { awk '$1 == "start" { print $2 }' "$1"; }

for round in $(seq "$rounds"); do
    load=$(cut -d' ' -f1-3 /proc/loadavg)

    # ---- the floor ----
    launch "$work/floor.log" "$floor" 9
    wait_for_first_frame "$work/floor.log"
    sleep 1
    floor_from=$(now)
    sleep 7
    floor_to=$(now)
    wait "$started" || true

    # ---- the game ----
    launch "$work/game.log" "$game" --no-save
    wait_for_first_frame "$work/game.log"
    sleep 0.5
    xdotool mousemove 320 240 key space
    sleep 1
    declare -A phase_from=() phase_to=()
    for phase in ${phases//,/ }; do
        start_perf "$phase"
        phase_from[$phase]=$(now)
        case $phase in
            play)
                for x in 450 330 560; do
                    pull_lever "$x"
                    sleep 0.4
                    for target in "260 200" "320 170" "380 220" "300 250"; do
                        # shellcheck disable=SC2086
                        shoot $target
                    done
                    sleep 0.6
                done ;;
            flood)
                xdotool keydown space
                for i in $(seq 12); do shoot $((200 + i * 20)) $((150 + (i % 3) * 40)); done
                xdotool keyup space
                for i in $(seq 10); do shoot $((440 - i * 20)) $((160 + (i % 3) * 40)); done ;;
            crowd)
                for i in $(seq 20); do
                    pull_lever $((250 + (i * 67) % 350))
                    sleep 0.35
                    shoot $((200 + (i * 41) % 300)) $((150 + (i * 29) % 120))
                    sleep 0.6
                done
                for i in $(seq 12); do shoot $((180 + i * 25)) $((140 + (i % 4) * 30)); done
                sleep 1 ;;
            *)
                echo "unknown phase $phase (of play, flood, crowd)" >&2
                exit 64 ;;
        esac
        phase_to[$phase]=$(now)
        stop_perf
    done
    xdotool key Escape
    wait "$started" || true

    read -r floor_n floor_median floor_p99 <<<"$(stats "$work/floor.log" "$floor_from" "$floor_to")"
    floor_start=$(start_up "$work/floor.log")
    game_start=$(start_up "$work/game.log")
    echo "round $round (load average before: $load)"
    printf '  %-6s %6s %10s %10s   %s\n' "" frames "median ms" "p99 ms" "median, p99 / floor's median"
    printf '  %-6s %6d %10.2f %10.2f\n' floor "$floor_n" "$floor_median" "$floor_p99"
    for phase in ${phases//,/ }; do
        read -r n median p99 <<<"$(stats "$work/game.log" "${phase_from[$phase]}" "${phase_to[$phase]}")"
        awk -v name="$phase" -v n="$n" -v m="$median" -v p="$p99" -v fm="$floor_median" 'BEGIN {
                printf "  %-6s %6d %10.2f %10.2f     %.2fx, %.2fx\n", name, n, m, p, m / fm, p / fm }'
    done
    awk -v gs="$game_start" -v fs="$floor_start" 'BEGIN {
        printf "  start-up: floor %.0f ms, game %.0f ms, %+.0f ms\n", fs, gs, gs - fs }'
    if [ "$marks" = 1 ]; then
        for program in floor game; do
            echo "  the $program's start-up (ms from launch):"
            awk '$1 == "mark" || $1 == "start" { print "    " $0 }' "$work/$program.log"
        done
    fi
done
