#!/usr/bin/env bash
# Cross-builds the libraries Pitfling needs on 64-bit Windows from the pinned archives in
# third_party/, with Debian's mingw-w64 compilers (posix thread model), into build-windows/deps:
# DLLs in bin/, import libraries and pkg-config files in lib/, headers in include/.
#   zlib, libpng, FreeType, libmad, SDL2, sdl12-compat (SDL.dll, the SDL 1.2 API), SDL_image
# Each library is built once: build-windows/deps/<library>.stamp holds the checksum of the archive
# it was built from, and a run that finds it skips the library. build-windows/deps/dlls.txt lists
# the DLLs the game must ship beside its exe.
#
#   tools/windows/deps.sh           build what is not built yet
#   tools/windows/deps.sh --check   also build tools/windows/smoke.c for Windows and for Linux, run
#                                   the first under Wine and the second natively, and compare
#
# It installs the Debian packages it needs and lacks (as root or through sudo), or names them.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
third_party=$top/third_party
prefix=$top/build-windows/deps
work=$top/build-windows/deps-build
toolchain=$here/mingw-w64-x86_64.cmake
host=x86_64-w64-mingw32
cc=$host-gcc-posix
jobs=$(nproc 2>/dev/null || echo 2)

# Bump a library's recipe number when the way it is built changes: its stamp then no longer
# matches, and it and every library after it are built again.
libraries=(zlib libpng freetype libmad sdl2 sdl12-compat sdl-image)
declare -A archive=(
  [zlib]=zlib_1.2.13.dfsg.orig.tar.bz2
  [libpng]=libpng1.6_1.6.39.orig.tar.gz
  [freetype]=freetype_2.12.1+dfsg.orig.tar.xz
  [libmad]=libmad_0.15.1b.orig.tar.gz
  [sdl2]=libsdl2_2.26.5+dfsg.orig.tar.gz
  [sdl12-compat]=sdl12-compat-1.2.60.tar.gz
  [sdl-image]=SDL_image-1.2.12.tar.gz
)
declare -A recipe=([zlib]=1 [libpng]=1 [freetype]=1 [libmad]=1 [sdl2]=1 [sdl12-compat]=1 [sdl-image]=1)

# What a DLL of ours may import besides our own DLLs: Windows' own system DLLs.
system_dlls=(kernel32.dll user32.dll gdi32.dll msvcrt.dll advapi32.dll shell32.dll ole32.dll
  oleaut32.dll imm32.dll version.dll winmm.dll setupapi.dll cfgmgr32.dll hid.dll shlwapi.dll
  opengl32.dll glu32.dll dinput8.dll dsound.dll xinput1_4.dll ws2_32.dll comdlg32.dll)

# shellcheck source=tools/lib.sh
. "$top/tools/lib.sh"

check=no
for option in "$@"; do
  case $option in
    --check) check=yes ;;
    -h | --help)
      sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
      exit 0 ;;
    *)
      echo "usage: $0 [--check]" >&2
      exit 64 ;;
  esac
done

# --- Tools -----------------------------------------------------------------------------------

# shellcheck source=tools/deps_common.sh
. "$here/../deps_common.sh"
hint=": the mingw-w64 cross toolchain or a build tool is missing (Debian packages mingw-w64 g++-mingw-w64-x86-64-posix cmake make pkg-config)"

need_packages mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix cmake make pkg-config \
  bzip2 xz-utils
need_commands "$hint" "$cc" "$host-g++-posix" "$host-windres" "$host-objdump" "$host-strip" cmake make \
  pkg-config sha256sum tar
if [ $check = yes ]; then
  need_packages wine wine64 gcc libsdl1.2-compat-dev libsdl-image1.2-dev libfreetype-dev libmad0-dev
  need_commands "$hint" wine gcc
fi

# --- Archives --------------------------------------------------------------------------------

check_archives

# --- Building --------------------------------------------------------------------------------

mkdir -p "$prefix"
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH="" PKG_CONFIG_SYSROOT_DIR=""
export CFLAGS="-O2" LDFLAGS="-static-libgcc"
unset CPPFLAGS CXXFLAGS LIBS 2>/dev/null || true

# Unpacks library $1 into a fresh $src; its files are installed under $stage$prefix first and
# copied into $prefix only once the whole build has worked.
unpack() {
  src=$work/$1/src
  build=$work/$1/build
  stage=$work/$1/stage
  rm -rf "${work:?}/$1"
  mkdir -p "$src" "$build" "$stage"
  tar -xf "$third_party/${archive[$1]}" -C "$src" --strip-components=1
}

cmake_build() { # [cmake -D options...]
  cmake -S "$src" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib \
    "$@"
  cmake --build "$build" -j "$jobs"
  DESTDIR=$stage cmake --install "$build"
}

# Compiles the C files "$@" (relative to $src) with $cflags into $stage$prefix/bin/$dll and its
# import library $stage$prefix/lib/$implib; every function not static is exported.
dll_build() { # DLL IMPLIB SOURCES...
  local dll=$1 implib=$2 objects=() s
  shift 2
  for s in "$@"; do
    # shellcheck disable=SC2086 # flag lists
    "$cc" $CFLAGS $cflags -c "$src/$s" -o "$build/${s%.c}.o"
    objects+=("$build/${s%.c}.o")
  done
  mkdir -p "$stage$prefix/bin" "$stage$prefix/lib/pkgconfig" "$stage$prefix/include"
  # shellcheck disable=SC2086
  "$cc" -shared $LDFLAGS -o "$stage$prefix/bin/$dll" "${objects[@]}" \
    -Wl,--out-implib,"$stage$prefix/lib/$implib"
}

build_zlib() {
  # The dfsg archive has no win32/ folder, which both zlib's CMake (win32/zlib1.rc) and its
  # win32/Makefile.gcc need on MinGW, and ./configure refuses MinGW: compile it directly, as
  # zlib1.dll with libz.dll.a, the names its Windows builds use.
  cflags="-DZLIB_DLL -D_LARGEFILE64_SOURCE=1"
  dll_build zlib1.dll libz.dll.a adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c \
    gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  cp "$src/zlib.h" "$src/zconf.h" "$stage$prefix/include/"
  sed -e "s|@prefix@|$prefix|; s|@exec_prefix@|\${prefix}|; s|@libdir@|\${exec_prefix}/lib|" \
    -e "s|@sharedlibdir@|\${exec_prefix}/bin|; s|@includedir@|\${prefix}/include|; s|@VERSION@|1.2.13|" \
    "$src/zlib.pc.in" >"$stage$prefix/lib/pkgconfig/zlib.pc"
}

build_libpng() {
  cmake_build -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -Dld-version-script=OFF
}

build_freetype() {
  # Only TrueType outlines are loaded: no zlib (FreeType's own copy serves .gz fonts), no PNG
  # (colour emoji), no bzip2, HarfBuzz or Brotli.
  cmake_build -DBUILD_SHARED_LIBS=ON -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_libmad() {
  # Its 2004 configure knows nothing of x86_64-w64-mingw32: compiled directly.
  write_libmad_headers tools/windows/deps.sh
  cflags="-DHAVE_CONFIG_H -DFPM_64BIT -I$src"
  dll_build libmad-0.dll libmad.dll.a version.c fixed.c bit.c timer.c stream.c frame.c synth.c \
    decoder.c layer12.c layer3.c huffman.c
  cp "$build/mad.h" "$stage$prefix/include/"
  cat >"$stage$prefix/lib/pkgconfig/mad.pc" <<EOF
prefix=$prefix
exec_prefix=\${prefix}
libdir=\${exec_prefix}/lib
includedir=\${prefix}/include

Name: mad
Description: MPEG Audio Decoder
Requires:
Version: 0.15.1b
Libs: -L\${libdir} -lmad
Cflags: -I\${includedir}
EOF
}

build_sdl2() {
  # The Windows video driver with OpenGL (WGL), winmm/DirectSound/WASAPI audio, events, timers,
  # threads and joysticks; not what the game never uses.
  cmake_build -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_CCACHE=OFF \
    -DSDL_VIDEO=ON -DSDL_OPENGL=ON -DSDL_AUDIO=ON -DSDL_EVENTS=ON -DSDL_THREADS=ON -DSDL_TIMERS=ON \
    -DSDL_JOYSTICK=ON -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON
}

build_sdl12-compat() {
  # SDL.dll loads SDL2.dll at run time (LoadLibrary: the exe's folder first).
  cmake_build -DSDL2_INCLUDE_DIR="$prefix/include/SDL2" -DSDL12TESTS=OFF -DSDL12DEVEL=ON
  # What the game asks pkg-config for is "sdl", and it includes <SDL/SDL.h>: also -I include.
  # shellcheck disable=SC2016 # pkg-config's ${includedir}
  sed -e 's/^Name: .*/Name: sdl/' -e 's|^Cflags: -I${includedir}/SDL|Cflags: -I${includedir}/SDL -I${includedir}|' \
    "$stage$prefix/lib/pkgconfig/sdl12_compat.pc" >"$stage$prefix/lib/pkgconfig/sdl.pc"
}

build_sdl-image() {
  # Its autotools build is recent enough for mingw-w64. PNG only, linked (not loaded at run time).
  (
    cd "$build"
    CC=$cc SDL_CONFIG=$prefix/bin/sdl-config CPPFLAGS="-I$prefix/include" LDFLAGS="$LDFLAGS -L$prefix/lib" \
      "$src/configure" --host=$host --build=x86_64-linux-gnu --prefix="$prefix" \
      --disable-static --enable-shared --disable-sdltest \
      --enable-png --disable-png-shared --disable-bmp --disable-gif --disable-jpg --disable-lbm \
      --disable-pcx --disable-pnm --disable-tga --disable-tif --disable-xcf --disable-xpm \
      --disable-xv --disable-webp
    make -j "$jobs"
    make install DESTDIR="$stage"
  )
  rm -f "$stage$prefix"/lib/*.la
}

# The files of a finished library go into the prefix, then its stamp. Its DLLs lose their symbol
# tables on the way (a third of SDL2.dll's size).
install_stage() {
  local dll
  for dll in "$stage$prefix"/bin/*.dll; do
    [ ! -f "$dll" ] || "$host-strip" --strip-unneeded "$dll"
  done
  cp -a "$stage$prefix/." "$prefix/"
  stamp_text "$1" >"$(stamp_of "$1").new"
  mv "$(stamp_of "$1").new" "$(stamp_of "$1")"
}

build_libraries install_stage " (nothing of it installed)"

# --- The DLLs to ship, and what they import --------------------------------------------------

(cd "$prefix/bin" && ls -1 -- *.dll) >"$prefix/dlls.txt"

# OpenGL and GLU are Windows' own (opengl32.dll, glu32.dll; the headers come with mingw-w64), but
# the game asks pkg-config for them as on Linux.
for gl in gl:opengl32:OpenGL glu:glu32:"OpenGL Utility library"; do
  IFS=: read -r name lib description <<<"$gl"
  printf 'Name: %s\nDescription: %s (Windows: %s.dll)\nVersion: 1.1\nLibs: -l%s\nCflags:\n' \
    "$name" "$description" "$lib" "$lib" >"$prefix/lib/pkgconfig/$name.pc"
done
allowed=" $(tr '[:upper:]' '[:lower:]' <"$prefix/dlls.txt" | tr '\n' ' ') ${system_dlls[*]} "

# Stops unless every DLL that PE file $1 imports is one of ours or one of Windows' own.
check_imports() {
  local name bad=()
  while read -r name; do
    name=$(tr '[:upper:]' '[:lower:]' <<<"$name")
    case $allowed in *" $name "*) ;; *) bad+=("$name") ;; esac
  done < <("$host-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ ${#bad[@]} -eq 0 ] || die "${1#"$top"/} imports ${bad[*]}, which is neither ours nor part of Windows"
}
while read -r dll; do
  check_imports "$prefix/bin/$dll"
done <"$prefix/dlls.txt"
echo "DLLs to ship (build-windows/deps/dlls.txt): $(tr '\n' ' ' <"$prefix/dlls.txt")"

[ $check = yes ] || exit 0

# --- The smoke test: the same program on Windows (under Wine) and on Linux --------------------

smoke=$top/build-windows/smoke
rm -rf "$smoke"
mkdir -p "$smoke"
inputs=(data/textures/stone.png data/fonts/Skir.ttf data/sounds/music.mp3)

# shellcheck disable=SC2046 # pkg-config's output is a list of words
"$cc" -O2 -Wall -o "$smoke/smoke.exe" "$here/smoke.c" \
  $(pkg-config --with-path "$prefix/lib/pkgconfig" --cflags --libs sdl SDL_image freetype2 mad) \
  -static-libgcc -mconsole
check_imports "$smoke/smoke.exe"
while read -r dll; do cp "$prefix/bin/$dll" "$smoke/"; done <"$prefix/dlls.txt"
# shellcheck disable=SC2046
env -u PKG_CONFIG_LIBDIR -u PKG_CONFIG_PATH -u PKG_CONFIG_SYSROOT_DIR \
  gcc -O2 -Wall -o "$smoke/smoke-linux" "$here/smoke.c" \
  $(env -u PKG_CONFIG_LIBDIR pkg-config --cflags --libs sdl SDL_image freetype2 mad)

(cd "$top" && "$smoke/smoke-linux" "${inputs[@]}") >"$smoke/linux.txt" || die "the Linux smoke test failed"

export WINEPREFIX=$top/build-windows/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A wine server left by an earlier run still writes into its prefix for a few seconds.
if [ -d "$WINEPREFIX" ]; then
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
fi
rm -rf "$WINEPREFIX"
(cd "$top" && wine "$smoke/smoke.exe" "${inputs[@]}") >"$smoke/windows.txt" 2>"$smoke/wine.log" ||
  { cat "$smoke/wine.log" >&2; die "the Windows smoke test failed under Wine"; }
wineserver -w 2>/dev/null || true
tr -d '\r' <"$smoke/windows.txt" >"$smoke/windows.unix.txt"
echo "Linux:   $(tr '\n' ';' <"$smoke/linux.txt")"
echo "Windows: $(tr '\n' ';' <"$smoke/windows.unix.txt")"
[ "$(wc -l <"$smoke/linux.txt")" -eq 3 ] || die "the Linux smoke test printed $(wc -l <"$smoke/linux.txt") lines, not 3"
cmp -s "$smoke/linux.txt" "$smoke/windows.unix.txt" || die "the Windows and Linux smoke tests disagree"
echo "Smoke test: the Windows build under Wine prints what the Linux build prints."
