#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it with data/ as its working folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install_deps.sh"
cmake -S "$top" -B "$top/build" -DPITFLING_TESTS=OFF -DPITFLING_BENCH=OFF >/dev/null
cmake --build "$top/build" --target pitfling -j "$(nproc)"
cd "$top/data"
exec "$top/build/pitfling"
