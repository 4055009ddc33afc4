#!/usr/bin/env bash
# Builds Pitfling for 64-bit Windows on Debian 12 and packs it, installing what is missing first:
#   build-windows/pitfling-VERSION-windows-x86_64.zip   the game to unpack and run
#   build-windows/pitfling-VERSION-setup.exe            its installer (NSIS)
# The libraries come from the pinned archives in third_party/ (tools/windows/deps.sh builds them
# once); the game is cross-compiled with mingw-w64 (posix threads) through CMake in
# build-windows/game/. Nothing but Debian's package archive is reached.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
out=$top/build-windows
deps=$out/deps

die() {
    echo "build.sh: $*" >&2
    exit 1
}

# The packer and the archiver, and Wine with what the tests under it use, besides what deps.sh
# installs for the libraries.
missing=()
for p in nsis zip unzip wine wine64 xvfb xdotool x11-utils imagemagick; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" = "install ok installed" ] ||
        missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    [ "$(id -u)" -eq 0 ] || die "missing Debian packages: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

bash "$here/deps.sh"
[ -s "$deps/dlls.txt" ] || die "the libraries did not build: no $deps/dlls.txt"

version=$(sed -n 's/^project(pitfling VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
[ -n "$version" ] || die "no version in CMakeLists.txt"

cmake -S "$top" -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPITFLING_TESTS=OFF -DPITFLING_BENCH=OFF -DPITFLING_WERROR=ON \
    >"$out/game-configure.log" 2>&1 || { tail -n 30 "$out/game-configure.log" >&2; die "CMake failed"; }
cmake --build "$out/game" -j "$(nproc)"

# ---- the folder that both packages hold ----
name=pitfling-$version
stage=$out/stage/$name
rm -rf "$out/stage"
mkdir -p "$stage/licences"
cp "$out/game/pitfling.exe" "$stage/"
x86_64-w64-mingw32-strip "$stage/pitfling.exe"
while IFS= read -r dll; do
    [ -n "$dll" ] || continue
    cp "$deps/bin/$dll" "$stage/" || die "$dll is listed in dlls.txt but missing"
done <"$deps/dlls.txt"
cp -r "$top/data" "$stage/data"
sed "s/@VERSION@/$version/g" "$here/README.txt.in" | sed 's/$/\r/' >"$stage/README.txt"
sed 's/$/\r/' "$top/COPYING" >"$stage/COPYING.txt"
for licence in "$top"/third_party/licences/*; do
    base=$(basename "$licence")
    case ${base,,} in *.txt) ;; *) base=$base.txt ;; esac
    sed 's/$/\r/' "$licence" >"$stage/licences/$base"
done

rm -f "$out/$name-windows-x86_64.zip"
(cd "$out/stage" && zip -qr9 "$out/$name-windows-x86_64.zip" "$name")

# ---- the installer ----
# What its uninstaller removes: every file it put down, then every folder, deepest first.
{
    (cd "$stage" && find . -type f | LC_ALL=C sort) | while IFS= read -r file; do
        file=${file#./}
        printf '  Delete "$INSTDIR\\%s"\n' "${file//\//\\}"
    done
    (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while IFS= read -r folder; do
        folder=${folder#./}
        printf '  RMDir "$INSTDIR\\%s"\n' "${folder//\//\\}"
    done
} >"$out/stage/uninstall-files.nsh"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$here/pitfling.ico" \
    -DOUTFILE="$out/$name-setup.exe" "$here/installer.nsi"

for package in "$out/$name-windows-x86_64.zip" "$out/$name-setup.exe"; do
    echo "$(basename "$package"): $(du -h "$package" | cut -f1)"
done
