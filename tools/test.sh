#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless: unit tests, GL tests
# on SDL's offscreen driver, and end-to-end tests that start their own Xvfb.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install-deps.sh" --test
cmake -S "$top" -B "$top/build" -DPITFLING_TESTS=ON -DPITFLING_BENCH=ON -DPITFLING_WERROR=ON >/dev/null
cmake --build "$top/build" -j "$(nproc)"
cd "$top/build"
ctest --output-on-failure -j "$(nproc)" "$@"
