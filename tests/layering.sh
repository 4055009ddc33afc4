#!/usr/bin/env bash
# The source folders depend one way: platform, audio and gfx at the bottom, then the rules
# (services, world), the view, and the shell on top; sending (games to a board) stands apart, for
# the shell alone. A folder may include only its own headers and those of the folders below it;
# this fails on any include that points up or sideways, and on any header of SDL, OpenGL, GLU,
# FreeType, libmad or libpng included by the rules or the platform layer, which must build with
# the C++ library alone (and, for the platform layer, the system's own API).
set -euo pipefail
src=$1
declare -A allowed=(
    [platform]="platform"
    [audio]="audio"
    [gfx]="gfx"
    [services]="services"
    [world]="world services platform"
    [board]="board world services platform"
    [view]="view world services gfx"
    [sending]="sending"
    [shell]="shell view world services platform audio gfx sending"
)
failed=0
for folder in "${!allowed[@]}"; do
    while IFS= read -r line; do
        file=${line%%:*}
        used=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
        if [[ " ${allowed[$folder]} " != *" $used "* ]]; then
            echo "FAIL: ${file#"$src"/} includes from $used/, above or beside $folder/" >&2
            failed=1
        fi
    done < <(grep -H '^#include "[a-z_]*/' "$src/$folder"/*.h "$src/$folder"/*.cpp || true)
done
libraries='^#\s*include\s*[<"](SDL|GL|ft2build|freetype|mad|png)'
for folder in platform services world; do
    while IFS= read -r line; do
        echo "FAIL: ${line#"$src"/}: the rules and the platform layer include no library header" >&2
        failed=1
    done < <(grep -HEn "$libraries" "$src/$folder"/*.h "$src/$folder"/*.cpp || true)
done
[ "$failed" -eq 0 ] && echo "every include points down"
exit "$failed"
