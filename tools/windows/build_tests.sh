#!/usr/bin/env bash
# Builds the test programs for 64-bit Windows, which tests/windows/unit_tests.sh runs under Wine:
#   build-windows/tests/tests/test_*.exe, listed one a line in test_programs.txt beside them
# with the cross compiler and the libraries of tools/windows/build.sh (tools/windows/deps.sh builds
# the libraries once), in a CMake tree of their own: the game's tree and packages are left alone.
# GoogleTest is built in the same tree from Debian's sources (package googletest). The code is
# made as the game's is (-O2, no assertions), without debug information, which would double the
# build's time.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
out=$top/build-windows
tree=$out/tests

die() {
    echo "build_tests.sh: $*" >&2
    exit 1
}

if [ "$(dpkg-query -W -f='${Status}' googletest 2>/dev/null || true)" != "install ok installed" ]; then
    [ "$(id -u)" -eq 0 ] || die "missing Debian package: googletest"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends googletest >/dev/null
fi

bash "$here/deps.sh" >/dev/null
[ -s "$out/deps/dlls.txt" ] || die "the libraries did not build: no $out/deps/dlls.txt"

flags="-O2 -DNDEBUG"
cmake -S "$top" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DPITFLING_TESTS=ON -DPITFLING_BENCH=OFF \
    -DPITFLING_WERROR=ON >"$out/tests-configure.log" 2>&1 ||
    { tail -n 30 "$out/tests-configure.log" >&2; die "CMake failed"; }
list=$tree/tests/test_programs.txt
[ -s "$list" ] || die "CMake listed no test programs in $list"
targets=()
while IFS= read -r program; do
    [ -n "$program" ] && targets+=("${program%.exe}")
done <"$list"
# The test programs only: the game's exe is tools/windows/build.sh's.
cmake --build "$tree" -j "$(nproc)" --target "${targets[@]}"
echo "Windows test programs: ${targets[*]} (in $tree/tests)"
