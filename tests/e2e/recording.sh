#!/usr/bin/env bash
# Recording games safely: a path that cannot be written ends the game before SDL starts (status 1,
# one line); a display without the window the game needs ends it with status 3 and SDL's reason;
# and a disk that fills mid-game stops the recording, says so on the screen, lets the game play
# on, and leaves a recording of every whole frame that replays without a word.
source "$(dirname "$0")/lib/common.bash" "$@"

# A recording nowhere: status 1 and one line, before any video driver is asked for (an unknown
# one would end the game with 2).
status=0
(cd "$data_dir" && SDL_VIDEODRIVER=nosuchdriver "$binary" --record /nonexistent/x.pfr \
    >"$work/out" 2>"$work/err") || status=$?
[ "$status" -eq 1 ] || fail "recording nowhere: status $status, expected 1"
[ "$(cat "$work/err")" = "pitfling: cannot record to /nonexistent/x.pfr: No such file or directory" ] ||
    fail "recording nowhere said: $(cat "$work/err")"

# An earlier recording stays whole when the game does not get as far as recording.
printf 'an earlier game' >"$work/earlier.pfr"
status=0
(cd "$data_dir" && SDL_VIDEODRIVER=nosuchdriver "$binary" --record "$work/earlier.pfr" \
    >/dev/null 2>&1) || status=$?
[ "$status" -eq 2 ] || fail "no video driver: status $status, expected 2"
[ "$(cat "$work/earlier.pfr")" = "an earlier game" ] || fail "the earlier recording was touched"

# A display without GLX: no window of the game's kind can open.
start_x 640x480 -extension GLX
status=0
(cd "$data_dir" && SDL_AUDIODRIVER=dummy "$binary" >"$work/out" 2>"$work/err") || status=$?
[ "$status" -eq 3 ] || fail "no GLX: status $status, expected 3"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^pitfling: cannot open the game's window: ." "$work/err" ||
    fail "no GLX said: $(cat "$work/err")"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

# The disk fills: the game may write 2 KiB (the size limit stands in for a full disk), which the
# recording passes after some 400 frames.
start_x
game_args=(--record "$work/full.pfr")
start_game "$data_dir" env SDL_AUDIODRIVER=dummy \
    bash -c 'trap "" XFSZ; ulimit -f 2; exec "$@"' limited
wait_for_intro
move 320 100
key Return
sleep 0.5
picture before_stop
for _ in $(seq 600); do
    grep -q "recording to .* stopped" "$work/stderr.log" && break
    kill -0 "$game_pid" || fail "the game ended when its disk filled"
    sleep 0.1
done
grep -q "^pitfling: recording to $work/full.pfr stopped after [0-9]* frames: File too large$" \
    "$work/stderr.log" || fail "the stop was not reported: $(cat "$work/stderr.log")"
sleep 0.5
picture after_stop
kill -0 "$game_pid" || fail "the game did not play on"
# The notice stands under the lever's handle, where nothing else changes.
notice=$(changed_pixels before_stop after_stop 640x20+0+456)
[ "$notice" -gt 100 ] || fail "no notice on the screen ($notice pixels changed)"
escape
expect_exit 0

version=$("$binary" --version | cut -d' ' -f2)
header=$((15 + ${#version}))  # the magic, the format, the version's length and text, the seed
size=$(stat -c %s "$work/full.pfr")
[ $(( (size - header) % 5 )) -eq 0 ] || fail "the recording was not cut back to whole frames ($size bytes)"
status=0
(cd "$data_dir" && "$binary" --replay "$work/full.pfr" --headless >"$work/out" 2>"$work/err") ||
    status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "the recording did not replay: $(cat "$work/err")"
grep -q "frames $(( (size - header) / 5 )), " "$work/out" || fail "replayed: $(cat "$work/out")"
echo "recordings kept safe"
