#!/usr/bin/env bash
# Every game kept by the Windows game under Wine, for a player whose name Windows' ANSI code page
# cannot spell (ł): a game ended by Escape lands in %APPDATA%\Pitfling with no --save-dir, its
# last.pfr replays under Wine (pitfling.exe and pitfling-verify.exe) and on Linux to the table's
# score and checksum, and --scores prints the table; a game killed while it plays leaves its
# recording, which the next game takes into the table; and with portable.txt beside the exe the
# games are kept beside it instead, in a folder whose name is not ASCII either.
source "$(dirname "$0")/lib.bash" "$@"
source "$(dirname "$0")/../e2e/lib/scripted_game.bash"

start_x  # before the first Wine call: Wine's server keeps the display it starts with

# A prefix of its own: Wine names the profile after $USER when it makes the prefix, and reads the
# name in the Unix locale's characters, which must be UTF-8.
player=łukasz-jürgen
export LANG=C.UTF-8 USER=$player WINEPREFIX=$work/wine
wineboot --init >/dev/null 2>&1 || fail "wineboot could not make the prefix $WINEPREFIX"
wineserver -w
users=$WINEPREFIX/drive_c/users
roaming=$users/$player/AppData/Roaming
[ -d "$roaming" ] || fail "Wine made no profile for $player: $(ls "$users")"
saves=$roaming/Pitfling
# What a program that named its files in the ANSI code page would reach instead: Wine spells the
# name's ł as l there, so only wide paths find the player's own folder.
ansi_app_data=$(wine cmd /c 'echo %APPDATA%' | tr -d '\r' | iconv -f CP1252 -t UTF-8)
[ "$ansi_app_data" = "C:\\users\\lukasz-jürgen\\AppData\\Roaming" ] ||
    fail "APPDATA as the ANSI code page spells it: $ansi_app_data"

# Plays a game from the story's end to Escape: people launched and shot when a launch is given.
play_to_escape() {
    local folder=$1 launch=${2:-}
    (cd "$folder" && SDL_AUDIODRIVER=dummy exec wine "$exe" >"$work/stdout.log" \
        2>"$work/stderr.log") &
    game_pid=$!
    wait_for_window
    wait_for_intro
    key Return
    sleep 1
    [ -z "$launch" ] || launch_and_shoot "$launch"
}

# The game's line for a recording under Wine, from pitfling-verify.exe beside the game.
verify_windows() {
    local out
    out=$(wine "$(dirname "$exe")/pitfling-verify.exe" "$@" | tr -d '\r') ||
        fail "pitfling-verify.exe $*: status $?"
    echo "$out"
}

# The table's row as fields: score juggle launched date version recording checksum.
row() { sed -n "$(($2 + 1))p" "$1"; }

# A game ended by Escape, kept with no folder named.
play_to_escape "$work" 430
escape
expect_exit 0
[ -z "$(grep -v '^CRITICAL: ' "$work/stderr.log" || true)" ] ||
    fail "the game said: $(cat "$work/stderr.log")"
[ -f "$saves/scores.txt" ] || fail "no table in $saves: $(find "$users" -name 'scores.txt')"
[ ! -e "$users/lukasz-jürgen" ] || fail "a folder was made under the ANSI spelling of the name"
[ "$(head -n 1 "$saves/scores.txt")" = "pitfling scores 1" ] || fail "no table: $(cat "$saves/scores.txt")"
[ "$(wc -l <"$saves/scores.txt")" -eq 2 ] || fail "not one game in the table: $(cat "$saves/scores.txt")"
IFS=$'\t' read -r score juggle launched date kept_version recording checksum < <(row "$saves/scores.txt" 1)
[ "$kept_version" = "$version" ] || fail "kept as made by version $kept_version"
[[ "$recording" =~ ^game-[0-9]{8}T[0-9]{6}Z-$checksum\.pfr$ ]] ||
    fail "recording named $recording"
[ "${launched:-0}" -ge 1 ] || fail "the scripted play launched nobody: $(row "$saves/scores.txt" 1)"
cmp -s "$saves/$recording" "$saves/last.pfr" || fail "last.pfr is not the game's recording"
ls "$saves"/playing-* 2>/dev/null && fail "the playing recording was left behind"

# last.pfr replayed: found by the game in %APPDATA% itself, named to pitfling-verify.exe by its
# Windows path, and on Linux; one line everywhere, the table's.
expected="score $score, best juggle $juggle, frames [0-9]*, people launched $launched, checksum $checksum"
run_windows "$work" --replay last --headless
[ "$status" -eq 0 ] && grep -qx "$expected" "$work/wine.out" ||
    fail "--replay last under Wine: status $status, '$(cat "$work/wine.out")', table says $expected"
windows_line=$(cat "$work/wine.out")
verified=$(verify_windows "C:\\users\\$player\\AppData\\Roaming\\Pitfling\\last.pfr")
[ "$verified" = "$windows_line" ] || fail "pitfling-verify.exe: '$verified', the game: '$windows_line'"
linux_line=$(cd "$data_dir" && "$binary" --replay "$saves/last.pfr" --headless)
[ "$linux_line" = "$windows_line" ] || fail "on Linux '$linux_line', under Wine '$windows_line'"
run_windows "$work" --scores
[ "$status" -eq 0 ] && [ "$(cat "$work/wine.out")" = "$(printf 'scores.txt\n  1. score %s, best juggle %s, %s, %s' \
    "$score" "$juggle" "$date" "$recording")" ] || fail "--scores: status $status, $(cat "$work/wine.out")"

# A game killed as it plays (the process ended at once, as a crash or a power cut would) leaves
# its recording; the next game to start takes it into the table, dated when its last frame was
# written, and it is kept as any game is.
play_to_escape "$work" 330
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
wineserver -w
stale=$(ls "$saves"/playing-*.pfr 2>/dev/null || true)
[ "$(echo "$stale" | grep -c .)" -eq 1 ] || fail "the killed game left: $(ls "$saves")"
killed_line=$(cd "$data_dir" && "$binary" --replay "$stale" --headless)
cp "$stale" "$work/killed.pfr"
play_to_escape "$work"
escape
expect_exit 0
ls "$saves"/playing-* 2>/dev/null && fail "a playing recording was left behind: $(ls "$saves")"
[ "$(wc -l <"$saves/scores.txt")" -eq 4 ] || fail "not three games in the table: $(cat "$saves/scores.txt")"
killed_score=$(echo "$killed_line" | sed -n 's/^score \([0-9]*\),.*/\1/p')
killed_checksum=${killed_line##*checksum }
killed_recording=$(awk -F'\t' -v c="$killed_checksum" '$7 == c { print $6 }' "$saves/scores.txt")
[ -n "$killed_recording" ] || fail "the killed game ($killed_line) is not in the table: $(cat "$saves/scores.txt")"
awk -F'\t' -v c="$killed_checksum" -v s="$killed_score" '$7 == c && $1 != s { exit 1 }' \
    "$saves/scores.txt" || fail "the killed game's score is not $killed_score"
cmp -s "$saves/$killed_recording" "$work/killed.pfr" || fail "the killed game's recording is not kept whole"
[ "$(verify_windows "C:\\users\\$player\\AppData\\Roaming\\Pitfling\\$killed_recording")" = "$killed_line" ] ||
    fail "the killed game's kept recording does not replay to $killed_line under Wine"
cmp -s "$saves/last.pfr" "$work/killed.pfr" && fail "last.pfr is the killed game, not the one after it"

# Portable: portable.txt beside the exe, in a folder named in Polish, keeps the games there; the
# player's own table is left as it was.
portable="$work/gry łukasza/pitfling"
mkdir -p "$(dirname "$portable")"
cp -r "$game_dir" "$portable"
: >"$portable/portable.txt"
exe=$portable/pitfling.exe
cp "$saves/scores.txt" "$work/appdata_scores.txt"
play_to_escape "$work"
escape
expect_exit 0
[ -f "$portable/scores.txt" ] || fail "no table beside the portable exe: $(ls "$portable")"
[ "$(wc -l <"$portable/scores.txt")" -eq 2 ] || fail "not one game beside the exe: $(cat "$portable/scores.txt")"
IFS=$'\t' read -r score _ _ _ _ recording checksum < <(row "$portable/scores.txt" 1)
cmp -s "$portable/$recording" "$portable/last.pfr" || fail "the portable last.pfr is not the game's recording"
cmp -s "$saves/scores.txt" "$work/appdata_scores.txt" || fail "the portable game went into %APPDATA% too"
run_windows "$work" --replay last --headless
grep -q "^score $score, .*, checksum $checksum$" "$work/wine.out" ||
    fail "the portable --replay last: '$(cat "$work/wine.out")', table says $score $checksum"
run_windows "$work" --scores
head -n 2 "$work/wine.out" | tail -n 1 | grep -q "^  1\. score $score, .*, $recording$" ||
    fail "the portable --scores: $(cat "$work/wine.out")"
echo "Windows game kept for $player: $windows_line; a killed game taken in: $killed_line; portable: score $score"
