#!/usr/bin/env bash
# Every DLL that pitfling.exe or a DLL shipped beside it imports is either in the zip or one that
# Windows itself ships: a player never meets a missing DLL (the compiler's runtimes included).
source "$(dirname "$0")/lib.bash" "$@"

# DLLs of Windows 10 and 11 themselves (names compared in lower case).
windows_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll
 imm32.dll version.dll winmm.dll setupapi.dll cfgmgr32.dll hid.dll shlwapi.dll opengl32.dll
 glu32.dll dinput8.dll dsound.dll xinput1_4.dll ws2_32.dll comdlg32.dll msvcrt.dll uuid.dll
 winspool.drv dwmapi.dll "
windows_dlls=" $(echo "$windows_dlls" | tr "\n" " ") "
shipped=" $(cd "$game_dir" && ls -1 ./*.dll | sed 's|^\./||' | tr 'A-Z' 'a-z' | tr '\n' ' ') "
checked=0
for module in "$game_dir"/pitfling.exe "$game_dir"/*.dll; do
    while read -r imported; do
        lower=$(echo "$imported" | tr 'A-Z' 'a-z')
        case "$windows_dlls$shipped" in
            *" $lower "*) ;;
            *) fail "$(basename "$module") imports $imported, which is neither shipped nor Windows' own" ;;
        esac
        checked=$((checked + 1))
    done < <(x86_64-w64-mingw32-objdump -p "$module" | sed -n 's/^\s*DLL Name: //p')
done
[ "$checked" -gt 10 ] || fail "only $checked imports read: objdump found nothing?"
for dll in libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll; do
    case "$shipped" in *" $dll "*) fail "$dll is shipped: the runtimes belong inside the exe" ;; esac
done
echo "$checked imports, every one shipped or Windows' own"
