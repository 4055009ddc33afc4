#!/usr/bin/env bash
# A game sent to a board: the real board (pitfling-board, beside the game) on a free port of
# 127.0.0.1 with a folder of its own; a game played to its end under a sped-up clock with --board
# and --name goes to it once kept, the board lists it under its name with the score and checksum
# of the player's own table, the game tells the board's answer on its output and the end screen
# shows a line under the standing; a second game, refused by the board (one game a minute from an
# address), shows the board's sentence. A board that cannot be reached (a port nothing listens on)
# leaves the game playing, says so once, and the end screen says it too; one that never answers
# leaves the end screen saying the game is on its way while the game goes on. A day's game enters
# its day's board, which the board, started again, keeps beside the first game.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/scripted_game.bash"

board_binary=$(dirname "$binary")/pitfling-board
[ -x "$board_binary" ] || fail "no board beside the game: $board_binary"
board_pid=""
silent_pid=""
stop_board() {
    { [ -n "$board_pid" ] && kill -KILL "$board_pid" && wait "$board_pid"; } 2>/dev/null || true
    board_pid=""
}
trap 'stop_board; [ -n "$silent_pid" ] && kill "$silent_pid" 2>/dev/null; cleanup' EXIT

# A port of 127.0.0.1 that nothing listens on as it is printed.
free_port() {
    /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

port=$(free_port)
board="http://127.0.0.1:$port"
# Starts the board on its folder with the given options, and waits until it can take games.
start_board() {
    "$board_binary" --data "$work/board" --port "$port" "$@" >>"$work/board.log" 2>&1 &
    board_pid=$!
    local _
    for _ in $(seq 100); do
        curl -sf "$board/api/health" >/dev/null 2>&1 && return 0
        kill -0 "$board_pid" 2>/dev/null || fail "the board ended: $(cat "$work/board.log")"
        sleep 0.1
    done
    fail "the board does not answer at $board"
}
# One game a minute from an address: the second game sent is refused with the board's sentence.
start_board --rate 1
start_x

# Counts the white pixels of a region (WxH+X+Y) of a screenshot.
white_in() {
    convert "$work/$1.png" -crop "$2" -fx 'r>0.9&&g>0.9&&b>0.9' -format '%[fx:int(mean*w*h)]' info:
}
# The board's line on the end screen: between the standing (at 325) and the closing line (at 370).
board_line_region=400x16+120+337

# Plays a game with the given options (after --save-dir) to the end of its clock; leaves the end
# screen in the screenshot "over".
play_to_the_end() {
    game_args=(--save-dir "$saves" "$@")
    echo "+0" >"$clock_file"
    start_game "$data_dir" "${faketime_env[@]}"
    wait_for_intro
    key space
    sleep 0.5
    launch_and_shoot 200
    echo "+0 x100" >"$clock_file"
    wait_for_end_screen
}

wait_for_end_screen() {
    local _
    for _ in $(seq 240); do
        sleep 0.5
        kill -0 "$game_pid" || fail "the game ended by itself"
        picture over
        [ "$(white_in over 300x40+170+180)" -gt 30 ] && return 0
    done
    fail "no end screen"
}

# Waits for a line matching the pattern in one of the game's logs.
wait_for_log() {
    local log=$1 pattern=$2 _
    for _ in $(seq 150); do
        grep -q "$pattern" "$work/$log" && return 0
        kill -0 "$game_pid" || fail "the game ended waiting for '$pattern' in $log"
        sleep 0.1
    done
    fail "no '$pattern' in $log: $(cat "$work/$log")"
}

# The game kept, sent and placed.
saves="$work/saves"
play_to_the_end --board "$board" --name tester
wait_for_log stdout.log "^pitfling: the board at $board kept the game as number [0-9]*: BOARD: 1ST PLACE$"
sleep 0.5
picture answered
[ "$(white_in answered "$board_line_region")" -gt 30 ] || fail "the end screen shows no board line"
IFS=$'\t' read -r score juggle launched _ version recording checksum < <(sed -n 2p "$saves/scores.txt")
curl -sf "$board/api/boards/all" >"$work/all.json" || fail "the board does not list its games"
[ "$(jq '.games | length' "$work/all.json")" -eq 1 ] || fail "not one game on the board: $(cat "$work/all.json")"
listed=$(jq -r '.games[0] | [.name, .score, .juggle, .people, .checksum, .version, .day] | @tsv' "$work/all.json")
[ "$listed" = "$(printf 'tester\t%s\t%s\t%s\t%s\t%s\t' "$score" "$juggle" "$launched" "$checksum" "$version")" ] ||
    fail "the board lists $listed; the table says $score $juggle $launched $checksum $version"
id=$(jq -r '.games[0].id' "$work/all.json")
grep -q "kept the game as number $id:" "$work/stdout.log" || fail "the game told another number: $(cat "$work/stdout.log")"
curl -sf "$board/api/games/$id.pfr" >"$work/back.pfr" || fail "the board does not give the recording back"
cmp -s "$work/back.pfr" "$saves/$recording" || fail "the board's recording is not the game's"
said() { grep -v '^CRITICAL: ' "$work/stderr.log" || true; }
[ -z "$(said)" ] || fail "the game said: $(said)"

# Enter: another game at once, sent when its clock runs out too, and refused by the board within
# the minute; the end screen shows the board's sentence.
key Return
sleep 1
wait_for_end_screen
wait_for_log stderr.log "^pitfling: the board at $board refused the game (status 429): Too many games "
sleep 0.5
picture refused
[ "$(white_in refused "$board_line_region")" -gt 30 ] || fail "the end screen shows no refusal"
escape
expect_exit 0
[ "$(said | wc -l)" -eq 1 ] || fail "the game said: $(said)"
[ "$(wc -l <"$work/stdout.log")" -eq 1 ] || fail "the game told more: $(cat "$work/stdout.log")"
[ "$(curl -sf "$board/api/boards/all" | jq '.games | length')" -eq 1 ] || fail "the board took the second game"

# A board that cannot be reached: the game plays on, the end screen and its output say so once.
closed=$(free_port)
play_to_the_end --board "http://127.0.0.1:$closed" --name tester
wait_for_log stderr.log "^pitfling: the board at http://127.0.0.1:$closed could not be reached: "
sleep 1
kill -0 "$game_pid" || fail "the game did not play on"
picture unreached
[ "$(white_in unreached "$board_line_region")" -gt 30 ] || fail "the end screen says nothing of the board"
key Return
sleep 1
picture again
[ "$(white_in again 300x40+170+180)" -lt 10 ] || fail "Enter did not start another game"
escape
expect_exit 0
[ "$(said | wc -l)" -eq 1 ] || fail "the game said: $(said)"
[ ! -s "$work/stdout.log" ] || fail "the game told: $(cat "$work/stdout.log")"
[ "$(wc -l <"$saves/scores.txt")" -eq 5 ] || fail "the games were not all kept: $(cat "$saves/scores.txt")"
[ "$(curl -sf "$board/api/boards/all" | jq '.games | length')" -eq 1 ] || fail "the board took more"
stop_board

# The day's game, to the board started again on its folder: it enters the board of its day, and
# the first game is still there.
start_board
play_to_the_end --board "$board" --name "day player" --daily
wait_for_log stdout.log "^pitfling: the board at $board kept the game as number [0-9]*: BOARD OF THE DAY: 1ST PLACE$"
escape
expect_exit 0
day_table=$(cd "$saves" && ls daily-*.txt)
day=${day_table#daily-}
day=${day%.txt}
IFS=$'\t' read -r score _ _ _ _ _ checksum < <(sed -n 2p "$saves/$day_table")
curl -sf "$board/api/boards/daily/$day" >"$work/day.json" || fail "no board of the day $day"
[ "$(jq -r '.games | map([.name, .score, .checksum, .day] | @tsv) | join(";")' "$work/day.json")" = \
    "$(printf 'day player\t%s\t%s\t%s' "$score" "$checksum" "$day")" ] ||
    fail "the day's board: $(cat "$work/day.json"); the table says $score $checksum"
[ "$(curl -sf "$board/api/boards/all" | jq '.games | length')" -eq 2 ] || fail "the first game is gone"
stop_board

# A board that takes the connection and never answers: the end screen says the game is on its
# way while the game goes on (Enter starts another game at once), and the sending gives up on its
# own, said once.
silent_port=$(free_port)
/usr/bin/python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(8); time.sleep(600)' \
    "$silent_port" &
silent_pid=$!
play_to_the_end --board "http://127.0.0.1:$silent_port" --name tester
picture sending
[ "$(white_in sending "$board_line_region")" -gt 30 ] || fail "the end screen says nothing of the sending"
grep -q 'could not be reached' "$work/stderr.log" && fail "the sending gave up at once"
key Return
sleep 1
picture playing_on
[ "$(white_in playing_on 300x40+170+180)" -lt 10 ] || fail "the game waited for the board"
wait_for_log stderr.log "^pitfling: the board at http://127.0.0.1:$silent_port could not be reached: "
escape
expect_exit 0
[ "$(said | wc -l)" -eq 1 ] || fail "the game said: $(said)"
echo "games sent to the board"
