#!/usr/bin/env bash
# pitfling-verify's command line: several recordings give their lines in the order named, a bad
# one among them is told on stderr and makes the status 1 while the others still replay; no file
# or an unknown option is a usage error (64); --help and --version answer on stdout.
# Usage: verify_command_line.sh VERIFIER REPLAYS_DIR VERSION
set -euo pipefail
verifier=$1 replays=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

status=0
"$verifier" "$replays/shots.pfr" "$work/missing.pfr" "$replays/flood.pfr" >"$work/out" 2>"$work/err" ||
    status=$?
[ "$status" -eq 1 ] || fail "a missing file among good ones: status $status"
expected=$(cat "$replays/shots.expected" "$replays/flood.expected")
[ "$(cat "$work/out")" = "$expected" ] || fail "the good files' lines: $(cat "$work/out")"
grep -qF "pitfling-verify: $work/missing.pfr: " "$work/err" || fail "stderr: $(cat "$work/err")"

for args in "" "--frobnicate"; do
    status=0
    # shellcheck disable=SC2086
    "$verifier" $args >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 64 ] || fail "'$args': status $status"
    [ -s "$work/out" ] && fail "'$args' printed on stdout"
    grep -q '^Usage: pitfling-verify' "$work/err" || fail "'$args': no usage on stderr"
done
[ "$("$verifier" --version)" = "pitfling-verify $version" ] || fail "--version"
"$verifier" --help | grep -q '^Usage: pitfling-verify FILE' || fail "--help"
[ "$failed" -eq 0 ] && echo "pitfling-verify's command line answers as documented"
exit "$failed"
