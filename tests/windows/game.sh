#!/usr/bin/env bash
# The Windows game in a window under Wine, started from another folder (it finds its data beside
# pitfling.exe) and recording to a folder whose name is not ASCII: its intro shows the Linux
# game's pixels, a scripted play launches people and scores, Escape ends it with status 0, and
# its recording replays on Linux and on Windows to one and the same line. The Windows build sends
# no games: --board is refused at once, with its reason.
source "$(dirname "$0")/lib.bash" "$@"
source "$(dirname "$0")/../e2e/lib/scripted_game.bash"

start_x
unicode_dir="$work/Zoë's games"
mkdir -p "$unicode_dir"
recording="$unicode_dir/game.pfr"

(cd "$work" && SDL_AUDIODRIVER=dummy exec wine "$exe" --record "$(windows_path "$recording")" \
    >"$work/stdout.log" 2>"$work/stderr.log") &
game_pid=$!
wait_for_window
wait_for_intro
sleep 3  # the first line eases up for a second or two: then it stands still, here as on Linux
picture intro_windows

# Play: skip the story, two launches with volleys of shots.
key Return
sleep 1
launch_and_shoot 430
launch_and_shoot 330
sleep 1
picture play_windows
escape
expect_exit 0
[ -s "$recording" ] || fail "no recording in $unicode_dir"

# The same intro from the Linux game on the same display: the same pixels.
start_game "$data_dir"
wait_for_intro
sleep 3
picture intro_linux
escape
expect_exit 0
differ=$(compare -metric AE "$work/intro_windows.png" "$work/intro_linux.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the intros differ in $differ pixels"

# The recording made on Windows, replayed on Linux and on Windows.
linux=$(cd "$data_dir" && "$binary" --replay "$recording" --headless)
run_windows "$work" --replay "$(windows_path "$recording")" --headless
[ "$status" -eq 0 ] && [ "$(cat "$work/wine.out")" = "$linux" ] ||
    fail "the recording replays to '$linux' on Linux, '$(cat "$work/wine.out")' on Windows"
launched=$(echo "$linux" | sed -n 's/.*people launched \([0-9]*\).*/\1/p')
scored=$(echo "$linux" | sed -n 's/^score \([0-9]*\),.*/\1/p')
[ "${launched:-0}" -ge 1 ] && [ "${scored:-0}" -gt 0 ] || fail "the scripted play: $linux"
run_windows "$work" --board http://127.0.0.1:9 --name me
[ "$status" -eq 64 ] && grep -qx "pitfling: --board: this build cannot send games to a board" "$work/wine.err" ||
    fail "--board on Windows: status $status, said $(cat "$work/wine.err")"
cp "$work/play_windows.png" "${TMPDIR:-/tmp}/pitfling-windows-play.png" 2>/dev/null || true
echo "Windows game: intro as on Linux; played and recorded: $linux"
