#!/usr/bin/env bash
# Builds Pitfling for 64-bit Windows on Debian 12 and packs it, installing what is missing first:
#   build-windows/pitfling-VERSION-windows-x86_64.zip   the game to unpack and run
#   build-windows/pitfling-VERSION-setup.exe            its installer (NSIS)
# The libraries come from the pinned archives in third_party/ (tools/windows/deps.sh builds them
# once); the game is cross-compiled with mingw-w64 (posix threads) by CMake's `windows` preset in
# build-windows/game/, and CPack makes both packages from its install rules
# (cmake/windows_package.cmake; the installer's script is tools/windows/NSIS.template.in).
# Nothing but Debian's package archive is reached.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
out=$top/build-windows
deps=$out/deps
# shellcheck source=tools/lib.sh
. "$top/tools/lib.sh"

# The packer and the archiver, and Wine with what the tests under it use, besides what deps.sh
# installs for the libraries.
need_packages cmake nsis zip unzip wine wine64 xvfb xdotool x11-utils imagemagick

bash "$here/deps.sh"
[ -s "$deps/dlls.txt" ] || die "the libraries did not build: no $deps/dlls.txt"

version=$(project_version)
mkdir -p "$out"
cd "$top"
cmake --preset windows >"$out/game-configure.log" 2>&1 ||
    { tail -n 30 "$out/game-configure.log" >&2; die "CMake failed"; }
cmake --build --preset windows -j "$(nproc)"

# CPack works in a folder of its own; the packages then go beside the game's folder.
packages=$out/game/packages
rm -rf "$packages"
(cd "$out/game" && cpack -B "$packages" >"$out/cpack.log" 2>&1) ||
    { tail -n 30 "$out/cpack.log" >&2; die "CPack failed (log: $out/cpack.log)"; }
for package in "pitfling-$version-windows-x86_64.zip" "pitfling-$version-setup.exe"; do
    [ -f "$packages/$package" ] || die "CPack made no $package (log: $out/cpack.log)"
    mv -f "$packages/$package" "$out/$package"
    echo "$package: $(du -h "$out/$package" | cut -f1)"
done
