#!/usr/bin/env bash
# The installed game: cmake --install into a scratch prefix puts the binary, the data, the
# launcher, the desktop entry, the icon, the AppStream metadata and the manual page where Linux
# games go, and the launcher starts the game in its data folder from anywhere.
source "$(dirname "$0")/lib/common.bash" "$@"

prefix="$work/prefix"
cmake --install "$(dirname "$binary")" --prefix "$prefix" >"$work/install.log"
for file in bin/pitfling libexec/pitfling/pitfling share/pitfling/fonts/Skir.ttf \
    share/pitfling/sounds/music.mp3 share/applications/org.pitfling.Pitfling.desktop \
    share/icons/hicolor/64x64/apps/pitfling.png share/metainfo/org.pitfling.Pitfling.metainfo.xml \
    share/man/man6/pitfling.6; do
    [ -e "$prefix/$file" ] || fail "not installed: $file"
done

start_x
cd /
binary="$prefix/bin/pitfling"  # the launcher, started from a folder with no data in it
start_game /
wait_for_intro
key Return
sleep 1
shot installed
read -r r g b <<<"$(pixel installed 320 300)"
[ $((r + g + b)) -gt 60 ] || fail "the installed game shows no room ($r $g $b)"
escape
expect_exit 0
echo "installed game starts from its launcher"
