# Shared by the end-to-end scripts: a private Xvfb, the game started in a data folder, xdotool
# helpers and pixel checks with ImageMagick. Each script is called as: script.sh BINARY DATA_DIR
set -euo pipefail
# shellcheck source=tools/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../../tools/lib.sh"

binary=$1
data_dir=$2
work=$(mktemp -d)
# The games played here are kept in the test's own folder, never in the home folder of whoever
# runs it.
export XDG_DATA_HOME=$work/player_data
game_pid=""
xvfb_pid=""
wm_pid=""
game_args=()  # options given to the game by start_game, after the binary

cleanup() {
    # SIGKILL: SDL turns SIGTERM into a quit event, which a game stuck in a frame never reads.
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# A command that fails ends the script through fail(), which says where and keeps the evidence.
set -E
trap 'fail "line $LINENO: $BASH_COMMAND (status $?)"' ERR

fail() {
    echo "FAIL: $*" >&2
    # A game that is ending (its window already gone) gets a moment to say how it ended.
    local _ status=0
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null && sleep 0.1
    done
    if [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null; then
        wait "$game_pid" || status=$?
        game_pid=""
        echo "the game had ended, with status $status" >&2
    fi
    [ -s "$work/stderr.log" ] && sed 's/^/game stderr: /' "$work/stderr.log" >&2
    local keep="${TMPDIR:-/tmp}/pitfling-e2e-$(basename "$0" .sh)"
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$work/at_failure.png" 2>/dev/null || true
        xwininfo -root -tree >"$work/windows.log" 2>&1 || true
    fi
    rm -rf "$keep" && mkdir -p "$keep" && cp "$work"/*.png "$work"/*.log "$keep"/ 2>/dev/null || true
    echo "screenshots and logs kept in $keep" >&2
    exit 1
}

# Starts Xvfb on a free display number (tools/lib.sh) and exports DISPLAY. The screen is 640x480
# unless another size (WIDTHxHEIGHT) is given; further arguments go to Xvfb.
start_x() {
    xvfb_log=$work/xvfb.log start_xvfb "$@" || fail "no Xvfb display could be started"
}

# Starts a small window manager, as a desktop has one: fullscreen is the window manager's to grant.
start_window_manager() {
    local _
    evilwm -fn fixed -snap 0 >"$work/wm.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    fail "the window manager did not start"
}

# Starts the game in the given folder (default: the data folder) with its sound written to a file;
# further arguments go before the binary (env and its settings), game_args after it.
start_game() {
    local folder=${1:-$data_dir} _
    shift || true
    (cd "$folder" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
        SDL_DISKAUDIODELAY=10 "$@" "$binary" "${game_args[@]}" >"$work/stdout.log" \
        2>"$work/stderr.log") &
    game_pid=$!
    wait_for_window
}

# Waits for the game's window to show; fails if the game ends first.
wait_for_window() {
    local _
    for _ in $(seq 300); do  # start-up decodes the music; a loaded machine takes seconds
        window=$(xdotool search --name '^Pitfling$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window showed"
        sleep 0.1
    done
    fail "the game's window did not show"
}

# Waits until the intro's CLICK prompt shows at the top right: every asset has been loaded.
wait_for_intro() {
    local _
    for _ in $(seq 300); do
        # On a software renderer the game opens its window a second time at start-up: the
        # window to talk to is the one that shows the intro.
        window=$(xdotool search --name '^Pitfling$' 2>/dev/null | head -n 1 || true)
        if [ -n "$window" ] && picture prompt 2>/dev/null &&
            [ "$(convert "$work/prompt.png" -crop 110x40+490+0 -format '%[fx:maxima.r>0.5]' info:)" = 1 ]; then
            return 0
        fi
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its intro showed"
        sleep 0.1
    done
    fail "the intro did not show"
}

# Waits for the game to end (for ten seconds, or SECONDS) and checks its exit status.
expect_exit() { # STATUS [SECONDS]
    local want=$1 status=0 _
    for _ in $(seq $((${2:-10} * 10))); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end"
    wait "$game_pid" || status=$?
    game_pid=""
    [ "$status" -eq "$want" ] || fail "exit status $status, expected $want"
}

key() { xdotool key --window "$window" "$@"; }
# Escape: the game leaves on the press, and its window can be gone before a release sent to it
# would arrive, which xdotool reports as an error. The release goes to the display instead, so
# that the key is not left held for the next game started on it.
escape() {
    xdotool keydown --window "$window" Escape
    xdotool keyup Escape
}
move() { xdotool mousemove --window "$window" "$1" "$2"; }
# A press held over several frames: a press and release within one frame's events fires nothing,
# and a loaded machine under software GL can take a few hundred milliseconds a frame.
click() {
    xdotool mousedown 1
    sleep 0.6
    xdotool mouseup 1
}
shot() { import -window root "$work/$1.png"; }

# The game's window on the screen: sets win_x, win_y (its top left corner) and win_w, win_h.
window_geometry() {
    local X=0 Y=0 WIDTH=0 HEIGHT=0 SCREEN=0 WINDOW=0
    eval "$(xdotool getwindowgeometry --shell "$window")"
    win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
}

# Where the game's pixel (x, y) lies in its window, "x y": the game's 640 x 480 picture is scaled
# to the window with its aspect kept, in the middle between black bars.
in_window() {
    window_geometry
    awk -v w="$win_w" -v h="$win_h" -v x="$1" -v y="$2" 'BEGIN {
        s = w / 640 < h / 480 ? w / 640 : h / 480
        printf "%d %d\n", (w - 640 * s) / 2 + x * s, (h - 480 * s) / 2 + y * s }'
}

# A screenshot of the game's picture cut from its window and brought back to 640 x 480, so that
# the game's own pixel positions apply at any size.
picture() {
    local left top right bottom
    window_geometry
    read -r left top <<<"$(in_window 0 0)"
    read -r right bottom <<<"$(in_window 640 480)"
    import -window root -crop "$((right - left))x$((bottom - top))+$((win_x + left))+$((win_y + top))" \
        +repage -resize '640x480!' "$work/$1.png"
}

# Prints the colour of a pixel of a screenshot as "r g b" (0..255).
pixel() {
    convert "$work/$1.png" -format "%[fx:int(255*u.p{$2,$3}.r)] %[fx:int(255*u.p{$2,$3}.g)] %[fx:int(255*u.p{$2,$3}.b)]" info:
}

# The mean brightness of a screenshot, 0..255.
brightness() { convert "$work/$1.png" -colorspace Gray -format "%[fx:int(255*mean)]" info:; }

# How many pixels of a region (WxH+X+Y) differ between two screenshots.
changed_pixels() {
    compare -metric AE -crop "$3" "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1 || true
}
