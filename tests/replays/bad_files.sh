#!/usr/bin/env bash
# Damaged recordings through the real binary: each ends the game with status 1 and one line on
# stderr naming the file and its fault, before any window or sound device is opened.
set -euo pipefail
binary=$1 data_dir=$2 good=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

check() {  # name, fault, and the bytes in $work/$name
    local name=$1 fault=$2 status=0
    (cd "$data_dir" && SDL_VIDEODRIVER=nosuchdriver "$binary" --replay "$work/$name" --headless) \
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
head -c $((size - 2)) "$good" >"$work/cut.pfr"
check cut.pfr "cut short in frame"
{ head -c 8 "$good"; printf '\x09\x00'; tail -c +11 "$good"; } >"$work/newer.pfr"
check newer.pfr "recorded in format 9, newer than this game reads (1)"
{ head -c 18 "$good"; printf '\xff\xff\x00\x00\x00'; } >"$work/pointer.pfr"
check pointer.pfr "frame 1 puts the pointer outside the window (65535, 0)"
{ head -c 18 "$good"; printf '\x00\x00\x00\x00\xf0'; } >"$work/flags.pfr"
check flags.pfr "frame 1 has unknown flags"
head -c 4096 /dev/urandom >"$work/noise.pfr"
check noise.pfr "not a Pitfling recording"
[ "$failed" -eq 0 ] && echo "every damaged recording refused"
exit "$failed"
