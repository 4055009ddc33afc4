#!/usr/bin/env bash
# The project's version (CMakeLists.txt) is the one the Debian changelog, the newest AppStream
# release and the manual page's footer give: a version raised in one place is raised in all.
# Called as: versions.sh VERSION SOURCE_DIR
set -euo pipefail
version=$1
top=$2
status=0
check() {
    if [ "$2" != "$version" ]; then
        echo "$1 gives version '$2', the project is at $version"
        status=1
    fi
}
check debian/changelog "$(sed -n '1s/^pitfling (\([^)]*\)).*/\1/p' "$top/debian/changelog")"
check "the AppStream metadata's newest release" "$(grep -o -m 1 '<release version="[^"]*"' \
    "$top/tools/install/org.pitfling.Pitfling.metainfo.xml" | cut -d'"' -f2)"
check "the manual page" "$(sed -n 's/^\.TH PITFLING 6 [^ ]* "Pitfling \([^"]*\)".*/\1/p' \
    "$top/tools/install/pitfling.6")"
exit "$status"
