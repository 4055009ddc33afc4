# Sourced by the scripts of tools/ and tests/: what they all need once.
#   die MESSAGE...              stops the script, its name before the message
#   need_packages PACKAGE...    installs the Debian packages that are missing (as root, or
#                               through sudo), or stops naming them
#   need_commands HINT CMD...   stops at the first command not found, with HINT after its name
#   project_version             the game's version, from the project() line of CMakeLists.txt
#   start_xvfb [WxH] [ARG...]   a private Xvfb on a free display: exports DISPLAY, sets xvfb_pid
# pitfling_top is the source tree's top folder.

pitfling_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
xvfb_pid=""

die() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

need_packages() {
    local missing=() p status sudo=""
    command -v dpkg-query >/dev/null || return 0
    for p in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null ||
            die "missing Debian packages: ${missing[*]} (install them as root: apt-get install ${missing[*]})"
        sudo=sudo
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

need_commands() { # HINT COMMAND...
    local hint=$1 c
    shift
    for c in "$@"; do
        command -v "$c" >/dev/null || die "$c not found$hint"
    done
}

project_version() {
    local version
    version=$(sed -n 's/^project(pitfling VERSION \([0-9.]*\).*/\1/p' "$pitfling_top/CMakeLists.txt")
    [ -n "$version" ] || die "no version in the project() line of CMakeLists.txt"
    echo "$version"
}

# A display number is free when neither its lock file nor its socket is left; the server that
# answers must be the one started here and still alive (another may have taken the number between
# the look and the start). The screen is 640x480 unless WxH says otherwise; further arguments go
# to Xvfb, whose output goes to $xvfb_log (default: nowhere). Returns 1 when no display starts.
start_xvfb() {
    local n first=$((90 + $$ % 40)) size=${1:-640x480} _
    shift || true
    for n in $(seq "$first" 140) $(seq 90 "$first"); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp "$@" >"${xvfb_log:-/dev/null}" 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            xdpyinfo >/dev/null 2>&1 && return 0
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    done
    xvfb_pid=""
    return 1
}
