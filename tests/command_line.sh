#!/usr/bin/env bash
# The command line through the real binary, before any window: --help and --version answer on
# stdout with status 0, a mistake prints the reason and the usage on stderr with status 64, and a
# data folder that cannot be entered ends the game with status 1 and one line saying why.
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

run() {  # expected status, then the arguments; output in $work/out and $work/err
    local want=$1 status=0
    shift
    SDL_VIDEODRIVER=nosuchdriver "$binary" "$@" >"$work/out" 2>"$work/err" || status=$?
    if [ "$status" -ne "$want" ]; then
        echo "FAIL: pitfling $*: status $status, expected $want" >&2
        failed=1
    fi
}
expect() {  # file, a fixed string it must hold
    grep -qF -- "$2" "$work/$1" || { echo "FAIL: $1 lacks '$2': $(cat "$work/$1")" >&2; failed=1; }
}
empty() {
    [ -s "$work/$1" ] && { echo "FAIL: $1 is not empty: $(cat "$work/$1")" >&2; failed=1; }
    return 0
}

run 0 --help
expect out "Usage: pitfling [OPTION]..."
expect out "--replay FILE"
empty err
run 0 --version
[ "$(cat "$work/out")" = "pitfling $2" ] || { echo "FAIL: --version said $(cat "$work/out")" >&2; failed=1; }
run 64 --frobnicate
expect err "pitfling: unknown option '--frobnicate'"
expect err "Usage: pitfling [OPTION]..."
empty out
run 64 --scale 9
expect err "from 1 to 4"
run 64 --headless
expect err "needs --replay FILE"
run 64 --board http://127.0.0.1:9
expect err "pitfling: --board needs --name NAME"
empty out
run 64 --board http://127.0.0.1:9 --name "$(printf 'a\tb')"
expect err "control characters"
run 64 --board http://127.0.0.1:9 --name me --no-save
expect err "cannot be used with --no-save"
run 1 --data "$work/nowhere"
expect err "pitfling: cannot use the data folder $work/nowhere: No such file or directory"
[ "$(wc -l <"$work/err")" -eq 1 ] || { echo "FAIL: more than one line for a bad data folder" >&2; failed=1; }
[ "$failed" -eq 0 ] && echo "command line checks passed"
exit "$failed"
