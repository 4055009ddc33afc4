#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless: unit tests, GL tests
# on SDL's offscreen driver, end-to-end tests that start their own Xvfb, the checks of the
# Debian package, which it builds (and checks with lintian) with tools/package.sh first, and the
# Windows build under Wine, which tools/windows/build.sh cross-builds first, with the test
# programs that tools/windows/build_tests.sh cross-builds; and the web build under node and in
# headless chromium, which tools/web/build.sh builds first (installing emscripten and chromium).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install_deps.sh" --test --package
(cd "$top" && cmake --preset linux >/dev/null && cmake --build --preset linux -j "$(nproc)")
bash "$top/tools/package.sh"
bash "$top/tools/windows/build.sh"
bash "$top/tools/windows/build_tests.sh"
bash "$top/tools/web/build.sh" --test
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
export PITFLING_DEB="$top/build-deb/pitfling_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).deb"
cd "$top/build"
ctest --output-on-failure -j "$(nproc)" "$@"
