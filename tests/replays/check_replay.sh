#!/usr/bin/env bash
# A golden replay: the recorded game played headless must end on the figures recorded with it.
# Usage: check_replay.sh BINARY DATA_DIR RECORDING (RECORDING.expected beside it, minus .pfr)
set -euo pipefail
# The game replays with --replay FILE --headless; the verifier (pitfling-verify) takes the file
# alone and must answer alike.
replay_headless() {
    case $(basename "$binary") in
        *verify*) "$binary" "$1" ;;
        *) "$binary" --replay "$1" --headless ;;
    esac
}
binary=$1 data_dir=$2 recording=$3
expected=$(cat "${recording%.pfr}.expected")
got=$(cd "$data_dir" && replay_headless "$recording")
if [ "$got" != "$expected" ]; then
    echo "FAIL: $(basename "$recording"): got '$got', recorded '$expected'" >&2
    exit 1
fi
echo "$(basename "$recording"): $got"
