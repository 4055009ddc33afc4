#!/usr/bin/env bash
# Builds the libraries Pitfling needs in the browser from the pinned archives in third_party/, with
# Debian's emscripten, into build-web/deps: static wasm libraries in lib/, headers in include/.
#   zlib, libpng, FreeType, libmad, gl4es (OpenGL 1.x on WebGL's OpenGL ES 2)
# SDL 1.2 is emscripten's own. Each library is built once: build-web/deps/<library>.stamp holds the
# checksum of the archive it was built from, and a run that finds it skips the library.
#
# It installs the Debian packages it needs and lacks (as root or through sudo), or names them.
# Debian's package archive is the only network it reaches.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
third_party=$top/third_party
prefix=$top/build-web/deps
work=$top/build-web/deps-build
jobs=2

libraries=(zlib libpng freetype libmad gl4es)
declare -A archive=(
  [zlib]=zlib_1.2.13.dfsg.orig.tar.bz2
  [libpng]=libpng1.6_1.6.39.orig.tar.gz
  [freetype]=freetype_2.12.1+dfsg.orig.tar.xz
  [libmad]=libmad_0.15.1b.orig.tar.gz
  [gl4es]=gl4es-17f0894e19d1.tar.gz
)
# Bump a library's recipe number when the way it is built changes.
declare -A recipe=([zlib]=1 [libpng]=1 [freetype]=2 [libmad]=1 [gl4es]=1)

# shellcheck source=tools/lib.sh
. "$top/tools/lib.sh"

# --- Tools -----------------------------------------------------------------------------------

# shellcheck source=tools/web/tools.sh
. "$here/tools.sh"
need_packages emscripten cmake make ninja-build bzip2 xz-utils
need_commands "$hint" emcc em++ emar emcmake cmake ninja sha256sum tar

# --- Archives --------------------------------------------------------------------------------

check_archives

# --- Building --------------------------------------------------------------------------------

mkdir -p "$prefix/lib" "$prefix/include"
export CFLAGS="-O2"
unset CPPFLAGS CXXFLAGS LDFLAGS LIBS 2>/dev/null || true

unpack() {
  src=$work/$1/src
  build=$work/$1/build
  rm -rf "${work:?}/$1"
  mkdir -p "$src" "$build"
  tar -xf "$third_party/${archive[$1]}" -C "$src" --strip-components=1
}

# Compiles the C files "$@" (relative to $src) with $cflags into the static library $prefix/lib/$1.
c_library() { # LIBRARY SOURCES...
  local library=$1 objects=() s
  shift
  for s in "$@"; do
    # shellcheck disable=SC2086 # flag lists
    emcc $CFLAGS $cflags -c "$src/$s" -o "$build/${s%.c}.o"
    objects+=("$build/${s%.c}.o")
  done
  rm -f "$prefix/lib/$library"
  emar rcs "$prefix/lib/$library" "${objects[@]}"
}

build_zlib() {
  # zlib's CMake fails on the Debian archive; its C files compile directly, with the POSIX
  # headers its configure would find (unistd.h for lseek).
  cflags="-DHAVE_UNISTD_H"
  c_library libz.a adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c \
    infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

build_libpng() {
  # The prebuilt configuration is libpng's default one; no hardware-specific filters on wasm.
  cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
  cflags="-I$prefix/include -DPNG_ARM_NEON_OPT=0 -DPNG_POWERPC_VSX_OPT=0 -DPNG_INTEL_SSE_OPT=0 -DPNG_MIPS_MSA_OPT=0"
  c_library libpng.a png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c \
    pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
  cp "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h" "$prefix/include/"
}

build_freetype() {
  # Only TrueType outlines are loaded, as on Windows. Its .gz support uses the zlib built above:
  # its own copy of zlib would clash with that one in the one static program.
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
  cmake --build "$build" -j "$jobs"
  cmake --install "$build"
}

build_libmad() {
  # Its 2004 configure knows nothing of wasm: compiled directly, as for Windows.
  write_libmad_headers tools/web/deps.sh
  cflags="-DHAVE_CONFIG_H -DFPM_64BIT -I$src"
  c_library libmad.a version.c fixed.c bit.c timer.c stream.c frame.c synth.c decoder.c layer12.c \
    layer3.c huffman.c
  cp "$build/mad.h" "$prefix/include/"
}

build_gl4es() {
  # Its documented Emscripten build: no X11, no EGL, a static library; the program links it with
  # -sFULL_ES2=1 and calls initialize_gl4es() once the WebGL context exists.
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOX11=ON -DNOEGL=ON \
    -DSTATICLIB=ON
  cmake --build "$build" -j "$jobs"
  local built
  built=$(find "$src/lib" "$build" -name 'libGL.a' -print -quit 2>/dev/null || true)
  [ -n "$built" ] || die "gl4es built no libGL.a"
  cp "$built" "$prefix/lib/libgl4es.a"
  rm -rf "$prefix/include/gl4es"
  mkdir -p "$prefix/include/gl4es"
  cp -r "$src/include/." "$prefix/include/gl4es/"
}

write_stamp() { stamp_text "$1" >"$(stamp_of "$1")"; }
build_libraries write_stamp ""
