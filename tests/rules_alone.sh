#!/usr/bin/env bash
# The rules stand alone: their libraries (the services, the world, and the platform layer under
# them) hold no writable data, so no game state hides in a global; and the programs built from
# them alone (pitfling-verify, the world's tests) load no SDL, OpenGL, GLU, FreeType, libmad or
# libpng. Usage: rules_alone.sh BUILD_DIR
set -euo pipefail
build=$1
failed=0
libraries=(services world platform)
# The board keeps no state outside its objects either.
[ -f "$build/libpitfling_board.a" ] && libraries+=(board)
for library in "${libraries[@]}"; do
    archive=$build/libpitfling_$library.a
    [ -f "$archive" ] || { echo "FAIL: no $archive" >&2; exit 1; }
    # Writable data: bss, data and small data, global or local. What the compiler makes for
    # itself (type information, virtual tables, the personality routine's reference) and the
    # standard library's own tables are not the game's state.
    writable=$(nm -C --defined-only "$archive" | grep -E ' [BbDdGgSs] ' |
        grep -vE ' (typeinfo|vtable|DW\.ref\.|std::)' || true)
    if [ -n "$writable" ]; then
        echo "FAIL: writable data in the $library library:" >&2
        echo "$writable" >&2
        failed=1
    fi
done
# The board of scores links the rules and its server's libraries, never the game's drawing or
# sound; it is built on Linux alone.
board=()
[ -x "$build/pitfling-board" ] && board=("$build/pitfling-board")
for program in "$build/pitfling-verify" "$build/tests/test_world" "${board[@]}"; do
    [ -x "$program" ] || { echo "FAIL: no $program" >&2; exit 1; }
    linked=$(ldd "$program" | grep -Ei 'lib(SDL|GL|GLU|freetype|mad|png)' || true)
    if [ -n "$linked" ]; then
        echo "FAIL: $(basename "$program") loads libraries the rules never use:" >&2
        echo "$linked" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "the rules keep no global state and link the C++ library alone"
exit "$failed"
