# Shared by the desktop tier's scenario sets (tests/desktop/run): a display of its own, the
# installed suite on a temporary drive C:, starting and closing the program, reading the
# stored window record and the frame on screen. Sourced, not run.
#
# Every wait polls a condition with a ceiling; nothing waits for a fixed time.

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

work="$(mktemp -d /tmp/rowlens-desktop.XXXXXX)"
out="${DESKTOP_TIER_OUT:-$work/out}"
mkdir -p "$out"
failures=0
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    if [ "$failures" -eq 0 ] && [ -z "${DESKTOP_TIER_OUT:-}" ]; then
        rm -rf "$work"
    else
        echo "desktop tier: screenshots and logs in $out"
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Stops the whole set at once (a display that did not come up).
abort() {
    echo "desktop tier: $*" >&2
    failures=$((failures + 1))
    exit 1
}

need() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "desktop tier: $tool is missing (scripts/setup installs it); skipped" >&2
            exit 77
        fi
    done
}

# Polls a command until it succeeds, every 0.1 s for at most $1 seconds.
wait_for() {
    local limit=$(($1 * 10))
    shift
    for _ in $(seq "$limit"); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Polls a command until it prints the same non-empty text twice in a row, 0.2 s apart, for
# at most $1 seconds; prints that text. Used for geometry that the window manager and the
# program settle in several steps.
wait_steady() {
    local limit=$(($1 * 5)) last="" now
    shift
    for _ in $(seq "$limit"); do
        now="$("$@" 2>/dev/null)"
        if [ -n "$now" ] && [ "$now" = "$last" ]; then
            echo "$now"
            return 0
        fi
        last="$now"
        sleep 0.2
    done
    echo "$last"
    return 1
}

home_for_session() {
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
    export XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# Starts Xvfb of size $1 (WIDTHxHEIGHT) on a free display and exports DISPLAY.
start_x() {
    local displayfd display=""
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 "${1}x24" -dpi 96 -nolisten tcp -noreset \
        >"$out/xvfb.log" 2>&1 &
    pids+=($!)
    read -r -t 10 display <&"$displayfd" || true
    exec {displayfd}>&-
    [ -n "$display" ] || abort "Xvfb did not start"
    export DISPLAY=":$display"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

start_session_bus() {
    local address pid
    read -r address pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
    [ -n "$pid" ] || abort "no session bus"
    pids+=("$pid")
    export DBUS_SESSION_BUS_ADDRESS="$address"
}

wm_pid=""
# Starts the window manager $1 and waits until it manages the screen.
start_wm() {
    local wm="$1"
    case "$wm" in
    openbox) openbox >"$out/$wm.log" 2>&1 & ;;
    xfwm4)
        # Its settings come over the session bus: a bus of its own.
        start_session_bus
        xfwm4 --compositor=off --sm-client-disable >"$out/$wm.log" 2>&1 &
        ;;
    icewm) icewm >"$out/$wm.log" 2>&1 & ;;
    *) abort "unknown window manager $wm" ;;
    esac
    wm_pid=$!
    pids+=("$wm_pid")
    wait_for 15 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        abort "$wm did not start"
    # A window manager that reads its settings first may take over a moment later.
    wait_for 15 sh -c 'xprop -root _NET_SUPPORTED | grep -q _NET_FRAME_EXTENTS' ||
        abort "$wm does not tell the frame extents"
}

stop_wm() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    wm_pid=""
}

# --- the installed suite ----------------------------------------------------------------

install_suite() {
    drive="$work/drive_c"
    "$repo/scripts/install-suite" "$drive" "$bindir" >"$out/install.log" 2>&1 || {
        cat "$out/install.log" >&2
        abort "the suite could not be installed"
    }
    export VEXA_DRIVE_C="$drive"
    vexa_ini="$drive/KORVAX/VEXA3/vexa.ini"
    settings="$drive/KORVAX/ROWLNS32/rowlns32.ini"
    no_file="$work/no such table.tbl" # a command line that loads nothing and skips the hold
    cp "$vexa_ini" "$work/vexa.ini.installed"
    answer_stored
}

answer_stored() { printf '[Startup]\r\nAssociateFileTypes=0\r\n' >"$settings"; }

record() { sed -n 's/^ROWLENS32=\(.*\)\r\{0,1\}$/\1/p' "$vexa_ini" | tr -d '\r'; }

set_record() {
    cp "$work/vexa.ini.installed" "$vexa_ini"
    if [ -n "$1" ]; then
        printf '[Positions]\r\nROWLENS32=%s\r\n' "$1" >>"$vexa_ini"
    fi
}

# --- the program on X11 -----------------------------------------------------------------

app=""
win=""

main_window() { xdotool search --name '^Korvax Manager ROWLENS32' 2>/dev/null | head -n 1; }

viewable_or_iconic() {
    local id
    id="$(main_window)"
    [ -n "$id" ] || return 1
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' ||
        xprop -id "$id" WM_STATE 2>/dev/null | grep -q Iconic || return 1
    # Framed: the window manager has set the frame's extents.
    xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}

# Starts the program with the given arguments (environment in $app_env) and waits for its
# main window to be mapped and framed and its frame to stand still.
start_app() {
    env ${app_env:-} "$program" "$@" >>"$out/program.log" 2>&1 &
    app=$!
    if ! wait_for 20 viewable_or_iconic; then
        fail "the main window did not appear within 20 s ($*)"
        kill "$app" 2>/dev/null
        wait "$app" 2>/dev/null
        win=""
        return 1
    fi
    win="$(main_window)"
    if ! xprop -id "$win" WM_STATE 2>/dev/null | grep -q Iconic; then
        wait_steady 10 frame_rect >/dev/null
    fi
    return 0
}

# Closes the main window as its close box does and waits for the program to end.
close_app() {
    wmctrl -i -c "$win"
    if wait_for 10 app_gone; then
        wait "$app" 2>/dev/null
        return 0
    fi
    fail "the program did not end within 10 s of closing its window"
    kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    return 1
}

# Frame extents left, right, top, bottom.
extents() { xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' '; }

# The outer frame rectangle: "x,y,width,height" in pixels.
frame_rect() {
    local info x y w h l r t b
    info="$(xwininfo -id "$win")" || return 1
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    IFS=, read -r l r t b <<<"$(extents)"
    [ -n "$b" ] || return 1
    echo "$((x - l)),$((y - t)),$((w + l + r)),$((h + t + b))"
}

frame_is() { [ "$(frame_rect)" = "$1" ]; }
app_gone() { ! kill -0 "$app" 2>/dev/null; }

net_state() { xprop -id "$win" _NET_WM_STATE 2>/dev/null; }
is_maximised() { net_state | grep -q MAXIMIZED_VERT && net_state | grep -q MAXIMIZED_HORZ; }
is_normal() { ! net_state | grep -q 'MAXIMIZED\|HIDDEN'; }

expect_eq() {
    if [ "$2" != "$3" ]; then
        fail "$1: got '$2', expected '$3'"
    fi
}

# Moves and sizes the frame to x,y,width,height and waits until it stands there.
place_frame() {
    local l r t b
    IFS=, read -r l r t b <<<"$(extents)"
    # Gravity 1 (north-west): the position is the frame's, whatever the window asks for.
    wmctrl -i -r "$win" -e "1,$1,$2,$(($3 - l - r)),$(($4 - t - b))"
    wait_for 5 frame_is "$1,$2,$3,$4"
    # The program takes the geometry once the state has held for a moment.
    wait_steady 5 frame_rect >/dev/null
}

# The screen's size: "width,height".
screen_size() { xwininfo -root | awk '/^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print w "," h}'; }

# The splash window's rectangle on the screen, as a crop geometry.
crop_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print w "x" h "+" x "+" y}'
}

# Mean of the pixels of a region that match a colour test: fraction 0..1.
white_fraction() { convert "$1" -crop "$2" +repage -fill black +opaque white -format '%[fx:mean]' info:; }
dark_fraction() {
    convert "$1" -crop "$2" +repage -colorspace gray -threshold 25% -negate -format '%[fx:mean]' info:
}
fraction_of() { convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

finish() {
    if [ "$failures" -gt 0 ]; then
        echo "desktop tier ($1): $failures failure(s)"
        exit 1
    fi
    echo "desktop tier ($1): all scenarios passed"
    exit 0
}
