#!/usr/bin/env bash
# The day's game: at one UTC moment, players a day apart in their local time (UTC+14 and UTC-10)
# get the same game, its recording naming the UTC day with that day's seed; the next day is
# another game; a game without --daily still starts from the clock in format 1; and --daily with
# --replay is a mistake in the options. The clock is libfaketime's, started at the given second.
source "$(dirname "$0")/lib/common.bash" "$@"

status=0
"$binary" --daily --replay "$work/none.pfr" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 64 ] || fail "--daily with --replay: status $status, expected 64"
grep -q "^pitfling: --daily and --replay cannot be used together" "$work/err" ||
    fail "--daily with --replay said: $(cat "$work/err")"

late_on_the_3rd=1799019000  # 2027-01-03 23:30:00 UTC: already the 4th at UTC+14
version=$("$binary" --version | cut -d' ' -f2)
seed_at=$((8 + 2 + 1 + ${#version}))

# Plays a moment of a game (the intro skipped, a few frames, Escape) with the clock at the given
# second in the given zone, recording it to $work/NAME.pfr.
play_at() {
    local name=$1 zone=$2 second=$3
    shift 3
    game_args=("$@" --record "$work/$name.pfr")
    start_game "$data_dir" env TZ="$zone" \
        LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 FAKETIME="@$second" \
        FAKETIME_FMT=%s FAKETIME_DONT_FAKE_MONOTONIC=1
    wait_for_intro
    key Return
    sleep 0.5
    escape
    expect_exit 0
    cp "$work/stdout.log" "$work/$name.line"
}
# The header's format, seed and (format 2) day, as hexadecimal little-endian words.
header_of() {
    local format seed day=""
    format=$(od -An -tx2 -j8 -N2 "$work/$1.pfr" | tr -d ' ')
    seed=$(od -An -tx4 -j"$seed_at" -N4 "$work/$1.pfr" | tr -d ' ')
    [ "$format" = 0002 ] && day=$(od -An -tu4 -j$((seed_at + 4)) -N4 "$work/$1.pfr" | tr -d ' ')
    echo "format $format seed $seed day $day"
}
# The recording replays headless to the line the game printed when it ended.
replays_to_its_line() {
    local line
    line=$("$binary" --replay "$work/$1.pfr" --headless --data "$data_dir" 2>"$work/err")
    [ ! -s "$work/err" ] || fail "$1 replayed with: $(cat "$work/err")"
    [ "$line" = "$(cat "$work/$1.line")" ] || fail "$1 replayed to '$line', played to '$(cat "$work/$1.line")'"
    echo "$line"
}

start_x
play_at east XYZ-14 "$late_on_the_3rd" --daily
play_at west ABC+10 "$late_on_the_3rd" --daily
play_at next_day ABC+10 $((late_on_the_3rd + 86400)) --daily
play_at ordinary XYZ-14 "$late_on_the_3rd"

# The seeds of the days, as tests/world/day_test.cpp pins them.
for name in east west; do
    [ "$(header_of $name)" = "format 0002 seed dc7fed72 day 20270103" ] ||
        fail "$name: $(header_of $name)"
    replays_to_its_line $name | grep -q ", checksum [0-9a-f]*, day 2027-01-03$" ||
        fail "$name's line names no day: $(cat "$work/$name.line")"
done
[ "$(header_of next_day)" = "format 0002 seed f1450fd3 day 20270104" ] ||
    fail "next day: $(header_of next_day)"
replays_to_its_line next_day | grep -q ", day 2027-01-04$" || fail "next day's line"

# Without --daily, the clock's second is the seed and the header is format 1, as always.
read -r _ format _ seed _ _ <<<"$(header_of ordinary)"
[ "$format" = 0001 ] || fail "an ordinary game was recorded in format $format"
seconds=$((16#$seed - late_on_the_3rd))
[ "$seconds" -ge 0 ] && [ "$seconds" -lt 120 ] || fail "an ordinary game's seed $seed is not the clock"
replays_to_its_line ordinary | grep -Eq "^score [0-9]+, best juggle [0-9]+, frames [0-9]+, people launched [0-9]+, checksum [0-9a-f]{16}$" ||
    fail "an ordinary game's line changed: $(cat "$work/ordinary.line")"
echo "the day's game is the same game everywhere on its day"
