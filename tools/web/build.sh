#!/usr/bin/env bash
# Builds Pitfling for the browser with Debian's emscripten, installing what is missing first:
#   build-web/index.html, pitfling.js, pitfling.wasm, pitfling.data   the page, a static folder
#   build-web/floor.html, pitfling-floor.js, pitfling-floor.wasm        the floor program's page, for
#                                                                      tools/web/frame_rate.py
#   build-web/node/pitfling-node.js, pitfling-verify-node.js (+ .wasm)  the game and the verifier
#                                                                      under node, for headless
#                                                                      replays (replay.sh)
# The libraries come from the pinned archives in third_party/ (tools/web/deps.sh builds them once);
# SDL 1.2 is emscripten's own, and OpenGL 1.x is gl4es on WebGL. The game itself is CMake's `web`
# preset (cmake/web.cmake: the flags, the *_web.cpp files in place of their namesakes, the two
# links), in build-web/cmake. Reports the build time and the page's download, gzipped. With --test
# it also installs what the browser tests use (chromium, its driver, selenium, PIL).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
out=$top/build-web
started=$SECONDS

# shellcheck source=tools/web/tools.sh
. "$here/tools.sh"
test_tools=no
for option in "$@"; do
    case $option in
        --test) test_tools=yes ;;
        *) echo "usage: $0 [--test]   (--test: also install what tests/web needs)" >&2; exit 64 ;;
    esac
done
need_packages emscripten nodejs gzip cmake ninja-build
# The browser tests: Debian's chromium driven by selenium, pictures compared with PIL.
[ $test_tools = no ] || need_packages chromium chromium-driver python3-selenium python3-pil
need_commands "$hint" em++ emcc node gzip ninja cmake
bash "$here/deps.sh"

mkdir -p "$out"
cd "$top"
cmake --preset web >"$out/configure.log" 2>&1 || { tail -n 30 "$out/configure.log" >&2; die "CMake failed"; }
cmake --build --preset web -j 2 || die "the game did not build"
cp "$here/index.html" "$out/index.html"
cp "$here/floor.html" "$out/floor.html"  # the floor program's page, for tools/web/frame_rate.py

total=0
for file in index.html pitfling.js pitfling.wasm pitfling.data; do
    size=$(gzip -9c "$out/$file" | wc -c)
    total=$((total + size))
    printf '%-14s %9d bytes, %9d gzipped\n' "$file" "$(stat -c %s "$out/$file")" "$size"
done
echo "Download (gzip): $total bytes ($(awk -v b="$total" 'BEGIN { printf "%.2f", b / 1048576 }') MB)"
echo "Built build-web/ in $((SECONDS - started)) s; serve that folder with any static server."
