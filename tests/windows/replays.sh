#!/usr/bin/env bash
# The Windows build, from its zip under Wine, with no window: every golden replay played headless
# prints exactly the line the Linux build prints (the checksum of the whole game included), also
# from a folder whose name is not ASCII, and so does the game unpacked in such a folder or given
# a data folder there; --help and --version print to the console with status 0; and a file or a
# data folder that cannot be used ends it with status 1, as on Linux. pitfling-verify.exe from the
# same zip prints the same lines, every golden replay in one run.
source "$(dirname "$0")/lib.bash" "$@"
goldens=$(cd "$(dirname "$0")/../replays" && pwd)

unicode_dir="$work/Zoë's games"
mkdir -p "$unicode_dir"
for recording in "$goldens"/*.pfr; do
    name=$(basename "$recording" .pfr)
    linux=$(cd "$data_dir" && "$binary" --replay "$recording" --headless)
    [ "$linux" = "$(cat "$goldens/$name.expected")" ] || fail "$name: the Linux build printed '$linux'"
    # From a working folder elsewhere: the game finds its data beside pitfling.exe.
    run_windows "$work" --replay "$(windows_path "$recording")" --headless
    [ "$status" -eq 0 ] || fail "$name: status $status under Wine: $(cat "$work/wine.err")"
    [ "$(cat "$work/wine.out")" = "$linux" ] ||
        fail "$name: Windows printed '$(cat "$work/wine.out")', Linux '$linux'"
    cp "$recording" "$unicode_dir/$name.pfr"
    run_windows "$work" --replay "$(windows_path "$unicode_dir/$name.pfr")" --headless
    [ "$status" -eq 0 ] && [ "$(cat "$work/wine.out")" = "$linux" ] ||
        fail "$name from $unicode_dir: status $status, '$(cat "$work/wine.out")' $(cat "$work/wine.err")"
    echo "$name: $linux (Linux and Windows alike)"
done

# The game itself in a folder whose name is not ASCII: it finds its data beside itself there, and
# a data folder named with --data under such a name serves as well (either failing, status 1).
cp -r "$game_dir" "$unicode_dir/pitfling"
shots=$(cat "$goldens/shots.expected")
exe_before=$exe
exe="$unicode_dir/pitfling/pitfling.exe"
run_windows "$work" --replay "$(windows_path "$goldens/shots.pfr")" --headless
[ "$status" -eq 0 ] && [ "$(cat "$work/wine.out")" = "$shots" ] ||
    fail "the game under $unicode_dir: status $status, $(cat "$work/wine.err")"
exe=$exe_before
run_windows "$work" --data "$(windows_path "$unicode_dir/pitfling/data")" \
    --replay "$(windows_path "$goldens/shots.pfr")" --headless
[ "$status" -eq 0 ] && [ "$(cat "$work/wine.out")" = "$shots" ] ||
    fail "--data under $unicode_dir: status $status, $(cat "$work/wine.err")"
run_windows "$work" --data "$(windows_path "$unicode_dir/nowhere")" \
    --replay "$(windows_path "$goldens/shots.pfr")" --headless
[ "$status" -eq 1 ] && grep -q "cannot use the data folder" "$work/wine.err" ||
    fail "a missing data folder: status $status, $(cat "$work/wine.err")"

run_windows "$work" --version
[ "$status" -eq 0 ] && [ "$(cat "$work/wine.out")" = "pitfling $version" ] ||
    fail "--version: status $status, '$(cat "$work/wine.out")'"
run_windows "$work" --help
[ "$status" -eq 0 ] && diff -q "$work/wine.out" <("$binary" --help) >/dev/null ||
    fail "--help under Wine differs from Linux's: $(cat "$work/wine.out")"
run_windows "$work" --replay "$(windows_path "$work/missing.pfr")" --headless
[ "$status" -eq 1 ] && grep -q "missing.pfr: No such file or directory" "$work/wine.err" ||
    fail "a missing recording: status $status, '$(cat "$work/wine.err")'"
# The verifier beside the game: every golden replay at once, a line each in their order.
exe_before=$exe
exe="$game_dir/pitfling-verify.exe"
recordings=()
for recording in "$goldens"/*.pfr; do recordings+=("$(windows_path "$recording")"); done
run_windows "$work" "${recordings[@]}"
[ "$status" -eq 0 ] && [ "$(cat "$work/wine.out")" = "$(cat "$goldens"/*.expected)" ] ||
    fail "pitfling-verify.exe: status $status, '$(cat "$work/wine.out")' $(cat "$work/wine.err")"
exe=$exe_before
echo "Windows replays as Linux does, the game and the verifier"
