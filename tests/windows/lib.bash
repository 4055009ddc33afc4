# Shared by the Windows tests: the packages tools/windows/build.sh made, unpacked here, and Wine
# (Debian's wine64) to run them, on a private Xvfb where a window is needed. Each script is called
# as: script.sh LINUX_BINARY DATA_DIR, like the end-to-end tests whose helpers it borrows; the
# Linux game is what the Windows one is held against. Without a Windows build a script reports
# itself skipped (status 77).
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib/common.bash" "$@"

windows_build=${PITFLING_WINDOWS_BUILD:-$PITFLING_SOURCE_DIR/build-windows}
version=$("$binary" --version | cut -d' ' -f2)
zip_file=$windows_build/pitfling-$version-windows-x86_64.zip
setup_file=$windows_build/pitfling-$version-setup.exe
if [ ! -f "$zip_file" ] || [ ! -f "$setup_file" ] || ! command -v wine >/dev/null; then
    echo "no Windows build (tools/windows/build.sh makes one) or no Wine: skipped"
    exit 77
fi

# One Wine prefix for every test of a run: its first start takes a while.
export WINEPREFIX=$windows_build/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install .NET or a browser engine
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1 || fail "wineboot could not make the prefix $WINEPREFIX"
fi
# Wine's server keeps the display it was started with: the script's windows need a fresh one,
# started with the script's own display.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

# The zip, unpacked as a player would: game/pitfling-VERSION/.
mkdir -p "$work/game"
unzip -q "$zip_file" -d "$work/game" || fail "the zip does not unpack"
game_dir=$work/game/pitfling-$version
exe=$game_dir/pitfling.exe

# A Unix path as Windows programs under Wine see it.
windows_path() { winepath -w "$1" 2>/dev/null; }

# Ends this script's Wine processes with it.
trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT

# Runs the Windows game to its end from folder $1 with the given arguments, sound off; its output,
# without Windows' line ends, goes to $work/wine.out and $work/wine.err, its status to $status.
run_windows() {
    local folder=$1
    shift
    status=0
    (cd "$folder" && SDL_AUDIODRIVER=dummy wine "$exe" "$@" >"$work/wine.out" 2>"$work/wine.err") ||
        status=$?
    sed -i 's/\r$//' "$work/wine.out" "$work/wine.err"
}
