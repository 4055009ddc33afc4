#!/usr/bin/env bash
# The web build under node: every golden replay, played through the verifier built for node
# (tools/web/replay.sh), prints exactly the line the Linux game prints (the checksum of the whole
# game included); and damaged recordings end the game built for node with status 1 and the desktop
# game's one line (replays/bad_files.sh). Reports itself skipped (77) without a web build (tools/web/build.sh).
# Usage: replays.sh LINUX_BINARY DATA_DIR
set -euo pipefail
binary=$1 data_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
goldens=$top/tests/replays
if [ ! -f "$top/build-web/node/pitfling-node.js" ] ||
    [ ! -f "$top/build-web/node/pitfling-verify-node.js" ]; then
    echo "SKIP: no web build (bash tools/web/build.sh)"
    exit 77
fi
failed=0
for recording in "$goldens"/*.pfr; do
    name=$(basename "$recording" .pfr)
    linux=$(cd "$data_dir" && "$binary" --replay "$recording" --headless)
    status=0
    web=$(bash "$top/tools/web/replay.sh" "$recording") || status=$?
    if [ "$status" -ne 0 ] || [ "$web" != "$linux" ]; then
        echo "FAIL: $name: node printed '$web' (status $status), Linux '$linux'" >&2
        failed=1
    else
        echo "$name: $web (Linux and node alike)"
    fi
done
status=0
bash "$top/tools/web/replay.sh" "$goldens/missing.pfr" >/dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: a missing recording: status $status, not 1" >&2; failed=1; }
bash "$goldens/bad_files.sh" "$here/node_game.sh" "$data_dir" "$goldens/shots.pfr" || failed=1
exit "$failed"
