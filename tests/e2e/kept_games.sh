#!/usr/bin/env bash
# Every game kept: a game played to its end under a sped-up clock lands in the table of its
# --save-dir as the clock runs out, the end screen says it is the best, and its kept recording replays headless to the table's score and checksum;
# --scores prints the table, --replay last and --replay best play the kept games, a folder with
# none says so in one line; a game killed as it plays is taken in by the next; a folder that
# cannot be made lets the game play on, said once; and --no-save keeps nothing.
source "$(dirname "$0")/lib/common.bash" "$@"
source "$(dirname "$0")/lib/scripted_game.bash"

saves="$work/saves"
start_x
game_args=(--save-dir "$saves")
start_game "$data_dir" "${faketime_env[@]}"
wait_for_intro
key space
sleep 0.5
launch_and_shoot 200
echo "+0 x100" >"$clock_file"
# The clock ticks at most once a frame: the game needs 300 frames to end.
for _ in $(seq 240); do
    sleep 0.5
    kill -0 "$game_pid" || fail "the game ended by itself"
    picture over
    [ "$(convert "$work/over.png" -crop 300x40+170+180 -fx 'r>0.9&&g>0.9&&b>0.9' \
        -format '%[fx:int(mean*w*h)]' info:)" -gt 30 ] && break
done
# Kept as the clock ran out, and the end screen says so: "NEW BEST" in white between the juggle
# and the closing line, where a game kept nowhere shows the room.
[ -e "$saves/scores.txt" ] || fail "the game was not kept when the clock ran out"
sleep 0.5
picture over
standing=$(convert "$work/over.png" -crop 200x20+220+315 -fx 'r>0.9&&g>0.9&&b>0.9' \
    -format '%[fx:int(mean*w*h)]' info:)
[ "$standing" -gt 30 ] || fail "the end screen says nothing of the game's place ($standing)"
[ "$(head -n 1 "$saves/scores.txt")" = "pitfling scores 1" ] || fail "no table: $(cat "$saves/scores.txt")"
[ "$(wc -l <"$saves/scores.txt")" -eq 2 ] || fail "not one game in the table: $(cat "$saves/scores.txt")"
IFS=$'\t' read -r score juggle launched date version recording checksum < <(sed -n 2p "$saves/scores.txt")
[ "$version" = "$("$binary" --version | cut -d' ' -f2)" ] || fail "version $version"
[[ "$recording" =~ ^game-[0-9]{8}T[0-9]{6}Z-$checksum\.pfr$ ]] || fail "recording named $recording"
ls "$saves"/playing-* 2>/dev/null && fail "the playing recording was left behind"
cmp -s "$saves/$recording" "$saves/last.pfr" || fail "last.pfr is not the game's recording"
(cd "$data_dir" && "$binary" --replay "$saves/$recording" --headless) >"$work/replayed"
expected="score $score, best juggle $juggle, frames [0-9]*, people launched $launched, checksum $checksum"
grep -qx "$expected" "$work/replayed" || fail "replayed to $(cat "$work/replayed"), table says $expected"

# Looking back: the table, and the last and best games replayed from the folder.
"$binary" --scores --save-dir "$saves" >"$work/scores"
[ "$(cat "$work/scores")" = "$(printf 'scores.txt\n  1. score %s, best juggle %s, %s, %s' \
    "$score" "$juggle" "$date" "$recording")" ] || fail "--scores printed: $(cat "$work/scores")"
for which in last best; do
    (cd "$data_dir" && "$binary" --replay "$which" --headless --save-dir "$saves") >"$work/$which"
    cmp -s "$work/$which" "$work/replayed" || fail "--replay $which: $(cat "$work/$which")"
done

# A click on the end screen starts nothing; Enter starts another game at once, without the story,
# kept as the first was; Escape then ends it, and it enters the table behind the first.
move 320 200
click
sleep 1
picture still_over
[ "$(convert "$work/still_over.png" -crop 200x20+220+315 -fx 'r>0.9&&g>0.9&&b>0.9' \
    -format '%[fx:int(mean*w*h)]' info:)" -gt 30 ] || fail "a click left the end screen"
key Return
sleep 1  # the clock still runs fast: the second game must not end before it is seen
picture again
[ "$(convert "$work/again.png" -crop 300x40+170+180 -fx 'r>0.9&&g>0.9&&b>0.9' \
    -format '%[fx:int(mean*w*h)]' info:)" -lt 10 ] || fail "Enter did not start another game"
escape
expect_exit 0
# The sound goes to a file, which SDL tells of on stderr: the game itself says nothing.
said() { grep -v '^CRITICAL: ' "$work/stderr.log" || true; }
[ -z "$(said)" ] || fail "the game said: $(said)"

[ "$(wc -l <"$saves/scores.txt")" -eq 3 ] || fail "the second game is not in the table: $(cat "$saves/scores.txt")"
cmp -s "$saves/$recording" "$saves/last.pfr" && fail "last.pfr is still the first game"
(cd "$data_dir" && "$binary" --replay last --headless --save-dir "$saves") >"$work/second"
IFS=$'\t' read -r score2 _ _ _ _ _ checksum2 < <(sed -n 3p "$saves/scores.txt")
grep -q "^score $score2, .*, checksum $checksum2$" "$work/second" ||
    fail "--replay last: $(cat "$work/second"), table says $score2 $checksum2"
# A game killed as it plays leaves its recording, locked no more; the next game to start takes it
# into the table as the game it was, and leaves no playing recording behind.
start_game "$data_dir"
wait_for_intro
key space
sleep 0.5
launch_and_shoot 300
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
stale=$(ls "$saves"/playing-*.pfr)
[ "$(echo "$stale" | wc -l)" -eq 1 ] || fail "the killed game left: $(ls "$saves")"
killed_line=$(cd "$data_dir" && "$binary" --replay "$stale" --headless)
start_game "$data_dir"
wait_for_intro
key space
sleep 1
escape
expect_exit 0
ls "$saves"/playing-* 2>/dev/null && fail "a playing recording was left: $(ls "$saves")"
[ "$(wc -l <"$saves/scores.txt")" -eq 5 ] || fail "the killed game and the next are not both kept: $(cat "$saves/scores.txt")"
cut -f7 "$saves/scores.txt" | grep -qx "${killed_line##*checksum }" ||
    fail "the killed game ($killed_line) is not in the table: $(cat "$saves/scores.txt")"
mkdir "$work/empty"
for which in last best; do
    status=0
    "$binary" --replay "$which" --headless --save-dir "$work/empty" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && [ ! -s "$work/out" ] ||
        fail "--replay $which of nothing: status $status, said $(cat "$work/err")"
done
[ "$("$binary" --scores --save-dir "$work/empty")" = "no games kept in $work/empty" ] ||
    fail "--scores of nothing"

# A folder that cannot be made: the game plays on and says so once. --no-save keeps nothing at
# all, not even in the default folder.
printf 'a file' >"$work/not_a_folder"
for how in "--save-dir $work/not_a_folder/saves" --no-save; do
    # shellcheck disable=SC2206
    game_args=($how)
    start_game "$data_dir"
    wait_for_intro
    key space
    sleep 1
    kill -0 "$game_pid" || fail "$how: the game did not play on"
    escape
    expect_exit 0
    case $how in
    --no-save) [ -z "$(said)" ] || fail "--no-save said: $(said)" ;;
    *) [ "$(said | wc -l)" -eq 1 ] &&
        said | grep -q "^pitfling: this game cannot be kept: $work/not_a_folder/saves: " ||
        fail "$how said: $(said)" ;;
    esac
done
[ ! -e "$XDG_DATA_HOME/pitfling" ] || fail "a game was kept in the default folder"
echo "every game kept"
