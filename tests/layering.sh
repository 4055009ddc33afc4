#!/usr/bin/env bash
# The source folders depend one way: audio and gfx at the bottom, then the services, the world,
# and the shell on top. A folder may include only its own headers and those of the folders below
# it; this fails on any include that points up or sideways.
set -euo pipefail
src=$1
declare -A allowed=(
    [audio]="audio"
    [gfx]="gfx"
    [services]="services audio gfx"
    [world]="world services audio gfx"
    [shell]="shell world services audio gfx"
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
[ "$failed" -eq 0 ] && echo "every include points down"
exit "$failed"
