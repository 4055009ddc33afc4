#!/usr/bin/env bash
# Builds the Debian package and checks it with lintian. Installs what is missing first.
# The package is left in build-deb/ at the top of the repository, as
# build-deb/pitfling_VERSION_ARCH.deb (for example build-deb/pitfling_1.0_amd64.deb); install it
# with: sudo apt install ./build-deb/pitfling_1.0_amd64.deb
#
# The source is copied into build-deb/pitfling-VERSION/ and built there, so the build leaves
# nothing in the source tree. That copy's CMake build folder (obj-*) is kept from one run to the
# next, and the copied files keep their times, so an unchanged game is not compiled again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/lib.sh
. "$top/tools/lib.sh"
out="$top/build-deb"

bash "$top/tools/install_deps.sh" --package

version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
src="$out/pitfling-$version"
mkdir -p "$src"
find "$src" -mindepth 1 -maxdepth 1 ! -name 'obj-*' -exec rm -rf {} +
rm -f "$out"/pitfling*_*.{deb,ddeb,changes,buildinfo}

# The source as git sees it: tracked files that are still there and new files not ignored.
# Outside a git checkout: everything but the build folders.
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$top" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf -) | tar -C "$src" -xf -
else
    tar -C "$top" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$src" -xf -
fi

# -nc: the copy is fresh but for its build folder, which a clean would throw away. The build's
# long output goes to build-deb/build.log, and its end to the terminal if the build fails.
echo "Building the package in $src (log: $out/build.log)"
if ! (cd "$src" && dpkg-buildpackage -us -uc -b -nc -j"$(nproc)") >"$out/build.log" 2>&1; then
    tail -n 40 "$out/build.log" >&2
    die "the package did not build: see $out/build.log"
fi

deb="$out/pitfling_${version}_${arch}.deb"
[ -f "$deb" ] || die "no package was built: $deb"
echo "== lintian =="
# Errors fail the build; warnings and notes are shown (those kept are explained in
# debian/pitfling.lintian-overrides).
lintian --fail-on error --display-info "$out/pitfling_${version}_${arch}.changes"
echo "Built $deb"
