#!/usr/bin/env bash
# The unit and OpenGL test programs built for Windows (tools/windows/build_tests.sh), each run
# under Wine on a private Xvfb, where SDL opens real windows with OpenGL through Wine's WGL (SDL's
# offscreen driver has no OpenGL on Windows). Each program's passed, failed and skipped tests are
# listed, the skipped ones by name; any failure, or a program that ends without its summary,
# fails the script. The programs find the data and the golden references by their Linux paths,
# which Wine opens on its Z: drive, the working folder being there too.
source "$(dirname "$0")/lib.bash" "$@"

programs_dir=$windows_build/tests/tests
list=$programs_dir/test_programs.txt
[ -s "$list" ] || fail "no Windows test programs in $programs_dir (tools/windows/build_tests.sh builds them)"
start_x  # before the first Wine call: Wine's server keeps the display it starts with
# The libraries' DLLs, which the game ships beside its exe, on Wine's search path.
export WINEPATH
WINEPATH=$(windows_path "$windows_build/deps/bin")
[ -n "$WINEPATH" ] || fail "winepath cannot name $windows_build/deps/bin"
failed_programs=()
total_passed=0 total_failed=0 total_skipped=0
while IFS= read -r program; do
    [ -n "$program" ] || continue
    name=${program%.exe}
    [ -f "$programs_dir/$program" ] || fail "$program is listed but not built"
    log=$work/$name.log
    status=0
    # In the work folder: the golden test writes its pictures and diffs where it runs.
    (cd "$work" && timeout 600 wine "$programs_dir/$program" </dev/null >"$log" 2>&1) || status=$?
    sed -i 's/\r$//' "$log"
    counts=$(awk '
        /^\[==========\] [0-9]+ tests? from .* ran\./ { ran = $2; summary = 1 }
        /^\[  PASSED  \] [0-9]+ tests?\./ { passed = $4 }
        /^\[  SKIPPED \] [0-9]+ tests?, listed below:/ { skipped = $4 }
        /^\[  FAILED  \] [0-9]+ tests?, listed below:/ { failed = $4 }
        END { if (summary) print ran + 0, passed + 0, failed + 0, skipped + 0 }' "$log")
    if [ -z "$counts" ]; then
        echo "$name: ended with status $status before its summary; its last lines:"
        tail -n 20 "$log" | sed 's/^/    /'
        failed_programs+=("$name")
        continue
    fi
    read -r ran passed failed skipped <<<"$counts"
    echo "$name: $passed passed, $failed failed, $skipped skipped (status $status)"
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
    total_skipped=$((total_skipped + skipped))
    # The tests by name, from the summary's lists (the lines without a time).
    sed -n -E '/ \([0-9]+ ms\)$/d; s/^\[  SKIPPED \] ([^ ]+\.[^ ]+.*)$/    skipped: \1/p' "$log"
    sed -n -E '/ \([0-9]+ ms\)$/d; s/^\[  FAILED  \] ([^ ]+\.[^ ]+.*)$/    failed: \1/p' "$log"
    if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ] || [ "$ran" -eq 0 ] ||
        [ $((passed + failed + skipped)) -ne "$ran" ]; then
        failed_programs+=("$name")
    fi
done <"$list"

echo "all programs: $total_passed passed, $total_failed failed, $total_skipped skipped"
[ ${#failed_programs[@]} -eq 0 ] ||
    fail "under Wine: ${failed_programs[*]} (their output is in the kept logs)"
echo "every Windows test program passes under Wine"
