#!/usr/bin/env bash
# The Debian package, unpacked into a scratch root with dpkg -x: the game, all its data, the
# launcher in /usr/games, the manual page, and the desktop entry, icon and AppStream metadata where
# the desktop menu and software centres look; the libraries it needs are in its dependencies; and
# its launcher, started from /tmp, shows the intro and quits with status 0 on Escape.
# The package is $PITFLING_DEB when that is set (tools/test.sh sets it to the package it has just
# built with tools/package.sh), else the newest build-deb/pitfling_*.deb; with neither, the test
# is skipped (status 77).
source "$(dirname "$0")/lib/common.bash" "$@"

deb=${PITFLING_DEB:-}
if [ -z "$deb" ]; then
    deb=$(ls -t "$PITFLING_SOURCE_DIR"/build-deb/pitfling_*.deb 2>/dev/null | head -n 1 || true)
    if [ -z "$deb" ]; then
        echo "no package: tools/package.sh builds one; skipped"
        exit 77
    fi
fi
[ -f "$deb" ] || fail "no package at $deb"
echo "testing $deb, built $(date -r "$deb" '+%F %T')"

root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x could not unpack $deb"
for file in usr/games/pitfling usr/libexec/pitfling/pitfling usr/share/man/man6/pitfling.6.gz \
    usr/share/doc/pitfling/copyright usr/share/metainfo/org.pitfling.Pitfling.metainfo.xml; do
    [ -f "$root/$file" ] || fail "not in the package: /$file"
done
[ -x "$root/usr/games/pitfling" ] || fail "the launcher is not executable"
diff -r "$data_dir" "$root/usr/share/pitfling" >"$work/data.log" ||
    fail "the package's data differs from data/: $(head -n 3 "$work/data.log")"

# The desktop menu: the entry's commands (the game, and today's game as an action) are the
# launcher, its icon is in the hicolor theme at the
# size of its folder, and the AppStream metadata's launchable is that entry.
entry="$root/usr/share/applications/org.pitfling.Pitfling.desktop"
[ -f "$entry" ] || fail "no desktop entry in /usr/share/applications"
desktop-file-validate "$entry" || fail "the packaged desktop entry is not valid"
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry" | sort -u)
[ "$command" = pitfling ] || fail "the desktop entry starts '$command'"
grep -qx 'Exec=pitfling --daily' "$entry" || fail "the desktop entry has no action for today's game"
icon=$(sed -n 's/^Icon=//p' "$entry")
icon_file="$root/usr/share/icons/hicolor/64x64/apps/$icon.png"
[ -f "$icon_file" ] || fail "the desktop entry's icon '$icon' is not in hicolor/64x64/apps"
[ "$(identify -format '%wx%h' "$icon_file")" = 64x64 ] || fail "the icon is not 64x64"
appstreamcli validate-tree --no-net --strict "$root" >"$work/appstream.log" 2>&1 ||
    fail "the package's AppStream metadata: $(cat "$work/appstream.log")"

# The dependencies, worked out from the binary, name the libraries it links.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl1.2debian libsdl-image1.2 libgl1 libmad0 libfreetype6 libc6; do
    tr ',|' '\n\n' <<<"$depends" | awk '{print $1}' | grep -qx "$library" ||
        fail "the package does not depend on $library: $depends"
done

# The launcher passes its arguments on to the game, whose version is the package's.
version=$(cd /tmp && "$root/usr/games/pitfling" --version) || fail "pitfling --version failed"
[ "$version" = "pitfling $(dpkg-deb -f "$deb" Version)" ] || fail "pitfling --version says '$version'"

# Started from a folder with no data in it, the installed launcher shows the intro: its first
# line at the bottom left and CLICK at the top right, on black.
start_x
cd /tmp
binary="$root/usr/games/pitfling"
start_game /tmp
wait_for_intro
sleep 1  # the first line glides up from below the bottom edge
shot intro
white() {
    convert "$work/intro.png" -crop "$1" -fx 'r>0.9&&g>0.9&&b>0.9' -format '%[fx:int(mean*w*h)]' info:
}
[ "$(white 200x28+5+450)" -gt 40 ] || fail "the intro's first line is not at the bottom left"
[ "$(white 110x40+490+0)" -gt 40 ] || fail "no CLICK prompt at the top right"
[ "$(white 640x300+0+100)" -eq 0 ] || fail "the intro screen is not black above its text"
escape
expect_exit 0
echo "the packaged game starts from /tmp and quits on Escape"
