#!/usr/bin/env bash
# Damaged recordings through the real binary: each ends the game with status 1 and one line on
# stderr naming the file and its fault, before any window or sound device is opened. A recording
# cut short in its last frame, or made by another version, plays with one line of warning.
set -euo pipefail
# The game replays with --replay FILE --headless; the verifier (pitfling-verify) takes the file
# alone and must answer alike.
replay_headless() {
    case $(basename "$binary") in
        *verify*) "$binary" "$1" ;;
        *) "$binary" --replay "$1" --headless ;;
    esac
}
binary=$1 data_dir=$2 good=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

check() {  # name, fault, and the bytes in $work/$name
    local name=$1 fault=$2 status=0
    (cd "$data_dir" && SDL_VIDEODRIVER=nosuchdriver replay_headless "$work/$name") \
        >"$work/out" 2>"$work/err" || status=$?
    local lines
    lines=$(wc -l <"$work/err")
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -qF "$work/$name: $fault" "$work/err"; then
        echo "FAIL: $name: status $status, stderr: $(cat "$work/err")" >&2
        failed=1
    fi
    [ -s "$work/out" ] && { echo "FAIL: $name printed on stdout" >&2; failed=1; }
    return 0
}

size=$(stat -c %s "$good")
: >"$work/empty.pfr"
check empty.pfr "empty file"
check missing.pfr "No such file or directory"
printf 'RIFF....WAVEfmt ' >"$work/wav.pfr"
check wav.pfr "not a Pitfling recording"
head -c 14 "$good" >"$work/cut_header.pfr"
check cut_header.pfr "the header is cut short"
{ head -c 8 "$good"; printf '\x09\x00'; tail -c +11 "$good"; } >"$work/newer.pfr"
check newer.pfr "recorded in format 9, newer than this game reads (2)"
{ head -c 18 "$good"; printf '\xff\xff\x00\x00\x00'; } >"$work/pointer.pfr"
check pointer.pfr "frame 1 puts the pointer outside the window (65535, 0)"
{ head -c 18 "$good"; printf '\x00\x00\x00\x00\xf0'; } >"$work/flags.pfr"
check flags.pfr "frame 1 has unknown flags"
head -c 4096 /dev/urandom >"$work/noise.pfr"
check noise.pfr "not a Pitfling recording"
# A day's game (format 2: the day, YYYYMMDD, after the seed) with the good file's seed, which is
# no day's, and one naming a day that is no date.
as_day() {  # the day's four bytes, little-endian
    head -c 8 "$good"; printf '\x02\x00'; head -c 18 "$good" | tail -c +11; printf '%b' "$1"
    tail -c +19 "$good"
}
as_day '\x17\x4c\x35\x01' >"$work/not_the_days_seed.pfr"  # 20270103
check not_the_days_seed.pfr "damaged header: the seed is not the seed of the day 2027-01-03"
as_day '\x95\x4c\x35\x01' >"$work/no_such_day.pfr"  # 20270229
check no_such_day.pfr "damaged header: the day 20270229 is not a date from 1970-01-01 to 9999-12-31"

# Plays with a warning: status 0, the summary of the frames that play on stdout, and one line on
# stderr naming the file and what is amiss.
warns() {  # name, warning, and the bytes in $work/$name
    local name=$1 warning=$2 status=0
    (cd "$data_dir" && SDL_VIDEODRIVER=nosuchdriver replay_headless "$work/$name") \
        >"$work/out" 2>"$work/err" || status=$?
    if [ "$status" -ne 0 ] || [ "$(wc -l <"$work/err")" -ne 1 ] ||
        ! grep -qF "$work/$name: $warning" "$work/err" || ! grep -q '^score ' "$work/out"; then
        echo "FAIL: $name: status $status, stdout: $(cat "$work/out"), stderr: $(cat "$work/err")" >&2
        failed=1
    fi
}
frames=$(( (size - 18) / 5 ))
head -c $((size - 2)) "$good" >"$work/cut.pfr"
warns cut.pfr "cut short in frame $frames; its $((frames - 1)) whole frames play"
grep -q "frames $((frames - 1)), " "$work/out" || { echo "FAIL: cut.pfr: $(cat "$work/out")" >&2; failed=1; }
version=$("$binary" --version | cut -d' ' -f2)
{ head -c 10 "$good"; printf '\x03'; printf '0.1'; tail -c +$((12 + ${#version})) "$good"; } >"$work/old.pfr"
warns old.pfr "recorded by Pitfling 0.1, played by Pitfling $version"
[ "$failed" -eq 0 ] && echo "every damaged recording refused, every cut or other version warned of"
exit "$failed"
