#!/usr/bin/env bash
# The installer under Wine: /S installs silently under Program Files, with a Start-menu entry and
# an uninstaller registered in Apps & Features; the installed game starts and shows its intro;
# and the uninstaller, run silently, removes every file the installer put down, the entry and
# the registration.
source "$(dirname "$0")/lib.bash" "$@"

key_name='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pitfling'
installed="$WINEPREFIX/drive_c/Program Files/Pitfling"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Pitfling.lnk"

start_x  # before Wine starts: its server keeps the display it starts with

# What a failed earlier run may have left in the shared prefix would hide what this one does.
rm -rf "$installed" "$shortcut"
wine reg delete "$key_name" /f >/dev/null 2>&1 || true

status=0
wine "$setup_file" /S >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the installer ended with status $status"
(cd "$game_dir" && find . -type f | LC_ALL=C sort) >"$work/packed.txt"
(cd "$installed" && find . -type f ! -name uninstall.exe | LC_ALL=C sort) >"$work/installed.txt"
diff -u "$work/packed.txt" "$work/installed.txt" >&2 || fail "the installed files are not the zip's"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
[ -f "$shortcut" ] || fail "no Start-menu entry"
wine reg query "$key_name" /v DisplayName 2>/dev/null | tr -d '\r' | grep -q "Pitfling" ||
    fail "not registered in Apps & Features"
wine reg query "$key_name" /v UninstallString 2>/dev/null | grep -q "uninstall.exe" ||
    fail "no uninstall command registered"

# The installed game, started as the Start menu would: its intro shows, Escape leaves with 0.
(cd "$installed" && SDL_AUDIODRIVER=dummy exec wine "$installed/pitfling.exe" \
    >"$work/stdout.log" 2>"$work/stderr.log") &
game_pid=$!
wait_for_window
wait_for_intro
escape
expect_exit 0

# The uninstaller copies itself away and runs from there: wait for it to finish.
wine "$installed/uninstall.exe" /S >/dev/null 2>&1 || true
for _ in $(seq 300); do
    [ -e "$installed" ] || break
    sleep 0.1
done
wineserver -w
if [ -e "$installed" ]; then
    find "$installed" >&2
    fail "the uninstaller left files behind"
fi
[ ! -e "$shortcut" ] || fail "the Start-menu entry stayed"
! wine reg query "$key_name" >/dev/null 2>&1 || fail "the registration stayed"
echo "installed, played and uninstalled without a trace"
