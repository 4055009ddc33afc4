#!/usr/bin/env bash
# Replays recorded games headless with the verifier built for node, as `pitfling-verify FILE...`
# does on the desktop: the same lines on stdout, the same messages and exit statuses.
# Needs tools/web/build.sh first (build-web/node/pitfling-verify-node.js).
#   tools/web/replay.sh FILE...
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
game=$top/build-web/node/pitfling-verify-node.js
if [ $# -lt 1 ]; then
    echo "usage: $0 FILE..." >&2
    exit 64
fi
[ -f "$game" ] || { echo "replay.sh: no $game: run tools/web/build.sh first" >&2; exit 69; }
command -v node >/dev/null || { echo "replay.sh: node not found (Debian package nodejs)" >&2; exit 69; }
# The node build reads the machine's own files (NODERAWFS): each recording by its path as given.
# Node 20's fetch would be taken for a browser's by emscripten 3.1.6's loader.
exec node --no-experimental-fetch "$game" "$@"
