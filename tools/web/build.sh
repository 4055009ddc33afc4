#!/usr/bin/env bash
# Builds Pitfling for the browser with Debian's emscripten, installing what is missing first:
#   build-web/index.html, pitfling.js, pitfling.wasm, pitfling.data   the page, a static folder
#   build-web/node/pitfling-node.js (+ .wasm)                          the same game under node, for
#                                                                      headless replays (replay.sh)
# The libraries come from the pinned archives in third_party/ (tools/web/deps.sh builds them once);
# SDL 1.2 is emscripten's own, and OpenGL 1.x is gl4es on WebGL. Files named *_web.cpp stand in
# for their namesakes. Reports the build time and the page's download, gzipped. With --test it
# also installs what the browser tests use (chromium, its driver, selenium, PIL).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
out=$top/build-web
deps=$out/deps
objects=$out/objects
started=$SECONDS

die() {
    echo "build.sh: $*" >&2
    exit 1
}

# shellcheck source=tools/web/tools.sh
. "$here/tools.sh"
test_tools=no
for option in "$@"; do
    case $option in
        --test) test_tools=yes ;;
        *) echo "usage: $0 [--test]   (--test: also install what tests/web needs)" >&2; exit 64 ;;
    esac
done
need_packages emscripten nodejs gzip
# The browser tests: Debian's chromium driven by selenium, pictures compared with PIL.
[ $test_tools = no ] || need_packages chromium chromium-driver python3-selenium python3-pil
need_commands "$hint" em++ emcc node gzip ninja
bash "$here/deps.sh"
for library in libz.a libpng.a libfreetype.a libmad.a libgl4es.a; do
    [ -f "$deps/lib/$library" ] || die "the libraries did not build: no build-web/deps/lib/$library"
done

# ---- the sources: every file of src/, a *_web.cpp in place of its namesake ----
mapfile -t all < <(cd "$top" && find src -name '*.cpp' | LC_ALL=C sort)
sources=()
for file in "${all[@]}"; do
    case $file in
        *_web.cpp) sources+=("$file") ;;
        *) [ -f "$top/${file%.cpp}_web.cpp" ] || sources+=("$file") ;;
    esac
done

# gl4es names its OpenGL functions gl4es_gl...: in a program for emscripten the plain names are
# emscripten's own WebGL calls. Its gl_mangle.h, read by <GL/gl.h> under USE_MGL_NAMESPACE, makes
# every glSomething in the game's sources a call of gl4es_glSomething.
mkdir -p "$out/gl-names"
cp "$deps/include/gl4es/GL/gl_mangle.h" "$out/gl-names/"
# <GL/glu.h> asks for GLU's own list under the same switch: GLU keeps its names (glu_web.cpp).
echo "/* GLU keeps its names in the web build: src/gfx/glu_web.cpp */" >"$out/gl-names/glu_mangle.h"
# SDL_INIT_CDROM is not in emscripten's SDL 1.2; the game asks for it and does without it. EM_ASM
# names its arguments $0, $1...
flags=(-std=c++17 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror
    -Wno-dollar-in-identifier-extension -DSDL_INIT_CDROM=0x00000100 -DUSE_MGL_NAMESPACE "-DMANGLE(x)=gl4es_gl##x"
    -I"$top/src" -isystem "$out/gl-names" -isystem "$deps/include" -isystem "$deps/include/freetype2")

# Compiled by ninja, which follows each object's headers (-MMD).
version=$(sed -n 's/^project(pitfling VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
{
    echo "cxxflags = $(printf '%q ' "${flags[@]}") -DPITFLING_VERSION=\\\"$version\\\""
    echo "rule cxx"
    echo "  command = em++ \$cxxflags -MMD -MF \$out.d -c \$in -o \$out"
    echo "  depfile = \$out.d"
    echo "  deps = gcc"
    echo "  description = em++ \$in"
    for file in "${sources[@]}"; do
        echo "build objects/${file%.cpp}.o: cxx $top/$file"
    done
} >"$out/build.ninja.new"
mv "$out/build.ninja.new" "$out/build.ninja"
ninja -C "$out" -j 2 || die "the game did not compile"
object_files=()
for file in "${sources[@]}"; do object_files+=("$objects/${file%.cpp}.o"); done

libraries=("$deps/lib/libgl4es.a" "$deps/lib/libfreetype.a" "$deps/lib/libpng.a" "$deps/lib/libz.a"
    "$deps/lib/libmad.a")
# The game's loops sleep with SDL_Delay between frames: ASYNCIFY lets them yield to the browser.
# Leaving the game ends the runtime, which tells the page (Module.onExit).
em++ -O2 -o "$out/pitfling.js" "${object_files[@]}" "${libraries[@]}" \
    -sFULL_ES2=1 -lGL -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 \
    -sEXIT_RUNTIME=1 -sINVOKE_RUN=0 -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=callMain,FS \
    --preload-file "$top/data@/data" ||
    die "the page's game did not link"
# The same objects for node, reading the machine's files: headless replays.
mkdir -p "$out/node"
em++ -O2 -o "$out/node/pitfling-node.js" "${object_files[@]}" "${libraries[@]}" \
    -sFULL_ES2=1 -lGL -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node -sNODERAWFS=1 ||
    die "the node game did not link"
cp "$here/index.html" "$out/index.html"

total=0
for file in index.html pitfling.js pitfling.wasm pitfling.data; do
    size=$(gzip -9c "$out/$file" | wc -c)
    total=$((total + size))
    printf '%-14s %9d bytes, %9d gzipped\n' "$file" "$(stat -c %s "$out/$file")" "$size"
done
echo "Download (gzip): $total bytes ($(awk -v b="$total" 'BEGIN { printf "%.2f", b / 1048576 }') MB)"
echo "Built build-web/ in $((SECONDS - started)) s; serve that folder with any static server."
