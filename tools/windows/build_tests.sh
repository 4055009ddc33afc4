#!/usr/bin/env bash
# Builds the test programs for 64-bit Windows, which tests/windows/unit_tests.sh runs under Wine:
#   build-windows/tests/tests/test_*.exe, listed one a line in test_programs.txt beside them
# with the cross compiler and the libraries of tools/windows/build.sh (tools/windows/deps.sh builds
# the libraries once), by CMake's `windows-tests` preset in a tree of their own: the game's tree
# and packages are left alone. GoogleTest is built in the same tree from Debian's sources (package
# googletest). The code is made as the game's is (-O2, no assertions), without debug information,
# which would double the build's time.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
out=$top/build-windows
tree=$out/tests
# shellcheck source=tools/lib.sh
. "$top/tools/lib.sh"

need_packages cmake googletest

bash "$here/deps.sh" >/dev/null
[ -s "$out/deps/dlls.txt" ] || die "the libraries did not build: no $out/deps/dlls.txt"

cd "$top"
cmake --preset windows-tests >"$out/tests-configure.log" 2>&1 ||
    { tail -n 30 "$out/tests-configure.log" >&2; die "CMake failed"; }
list=$tree/tests/test_programs.txt
[ -s "$list" ] || die "CMake listed no test programs in $list"
targets=()
while IFS= read -r program; do
    [ -n "$program" ] && targets+=("${program%.exe}")
done <"$list"
# The test programs only: the game's exe is tools/windows/build.sh's.
cmake --build --preset windows-tests -j "$(nproc)" --target "${targets[@]}"
echo "Windows test programs: ${targets[*]} (in $tree/tests)"
