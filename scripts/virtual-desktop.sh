# A virtual display with a system tray, and the moves a person makes on Orvenil there. Sourced by the
# screenshot tour, the end-to-end test and the start-up benchmark; needs Xvfb, trayer, xdotool, ImageMagick
# and python3. Set `trap stop_virtual_desktop EXIT` (or a trap that calls it) before starting one.

desktop_pids=()
desktop_folder=

# Runs the command every tenth of a second until it succeeds, for up to the given number of seconds;
# fails when it never does. The limits are generous: a busy machine is slow, and a wait that ends early
# costs nothing.
wait_until() {
    local until=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < until)) || return 1
        sleep 0.1
    done
}

# Starts Xvfb on a display number it picks itself (two displays started at once never share one), and
# trayer there; exports DISPLAY and what a Qt program needs to show there and dock in that tray,
# whatever the caller's environment says.
start_virtual_desktop() {
    desktop_folder=$(mktemp -d)
    mkfifo "$desktop_folder/display"
    Xvfb -displayfd 3 -screen 0 1024x640x24 -nolisten tcp -br 3>"$desktop_folder/display" \
        >"$desktop_folder/Xvfb.log" 2>&1 &
    desktop_pids+=($!)
    # Xvfb writes the number once it takes connections, and closes its end should it fail first.
    local number=
    read -r -t 30 number <"$desktop_folder/display" || true
    if [[ ! "$number" =~ ^[0-9]+$ ]]; then
        echo "Xvfb did not start:" >&2
        cat "$desktop_folder/Xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$number"
    # The X platform, at the size the test expects (no scaling meant for the user's own screen), and no
    # session bus: a status-notifier host there (a desktop's panel) would take the tray icon from trayer.
    export QT_QPA_PLATFORM=xcb
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$desktop_folder/no-session-bus"
    if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
        mkdir -m 700 "$desktop_folder/runtime"
        export XDG_RUNTIME_DIR="$desktop_folder/runtime"
    fi
    trayer --edge top --align right --widthtype request --height 26 --tint 0xe4e4e4 --transparent true \
        --alpha 0 >"$desktop_folder/trayer.log" 2>&1 &
    desktop_pids+=($!)
    # A program started before the tray is up makes its icon twice; the second replaces the first.
    if ! wait_until 30 tray_is_up; then
        echo "trayer did not start:" >&2
        cat "$desktop_folder/trayer.log" >&2
        return 1
    fi
}

tray_is_up() {
    xdotool search --classname trayer >/dev/null 2>&1
}

# Ends what start_virtual_desktop started, however far it got, and removes its folder.
stop_virtual_desktop() {
    if ((${#desktop_pids[@]})); then
        kill "${desktop_pids[@]}" 2>/dev/null || true
        wait "${desktop_pids[@]}" 2>/dev/null || true
    fi
    desktop_pids=()
    [[ -z "$desktop_folder" ]] || rm -rf "$desktop_folder"
    desktop_folder=
}

# Orvenil's visible windows whose geometry (as xdotool prints it) matches the pattern.
orvenil_windows() {
    local window
    for window in $(xdotool search --onlyvisible --classname orvenil 2>/dev/null); do
        [[ "$(xdotool getwindowgeometry "$window" 2>/dev/null)" =~ $1 ]] && echo "$window"
    done
    return 0 # a last window that does not match is no failure
}

# Orvenil's visible windows of the tray icon's size (a status item is 16 to 29 pixels wide).
tray_icon_windows() {
    orvenil_windows 'Geometry: [12][0-9]x'
}

# Waits up to a minute for Orvenil's tray icon (its one small visible window) and remembers it once it
# has stood for half a second. After a change of appearance the status item is made anew:
# `wait_for_tray_icon new` waits for the new one.
wait_for_tray_icon() {
    local previous=${tray_icon:-} candidate=
    [[ "${1:-}" == new ]] || previous=
    tray_icon=
    local until=$((SECONDS + 60))
    while ((SECONDS < until)); do
        local windows
        windows=$(tray_icon_windows)
        if [[ -n "$candidate" && "$windows" == "$candidate" ]]; then
            tray_icon=$candidate
            return
        fi
        candidate=
        [[ "$windows" =~ ^[0-9]+$ && "$windows" != "$previous" ]] && candidate=$windows
        sleep 0.5
    done
    echo "Orvenil's tray icon did not appear" >&2
    return 1
}

# A click on the tray icon opens the menu, as on a macOS status item; waits for the menu to show.
open_menu() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$tray_icon")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    wait_until 15 menu_is_open || { echo "Orvenil's menu did not open" >&2; return 1; }
    sleep 0.3
}

# Whether Orvenil shows a window besides its tray icon.
menu_is_open() {
    xdotool search --onlyvisible --classname orvenil 2>/dev/null | grep -qvx "$tray_icon"
}

# Opens the menu and walks it with the keyboard: `walk_menu Down 5 Right` is the fifth titled item from
# the top, then its submenu; `walk_menu Up 2 Return` chooses the second item from the bottom.
walk_menu() {
    open_menu
    xdotool key --repeat "$2" --delay 60 "$1"
    xdotool key "$3"
    sleep 0.8
}

# Waits for a visible window of Orvenil's of this size (WIDTHxHEIGHT) and prints its id.
wait_for_window() {
    wait_until 15 window_of_size "$1"
}

# The first of Orvenil's visible windows of this size, if there is one.
window_of_size() {
    local windows
    windows=$(orvenil_windows "Geometry: $1")
    [[ -n "$windows" ]] && echo "${windows%%$'\n'*}"
}

# Closes the window as its title bar's close button does: the window manager asks the program with the
# WM_DELETE_WINDOW message, sent here in its place (the virtual display has no window manager).
close_window() {
    python3 - "$1" <<'PY'
import ctypes, ctypes.util, sys
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
window = int(sys.argv[1])
event = Event()
event.client.type = 33  # ClientMessage
event.client.window = window
event.client.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
event.client.format = 32
event.client.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, window, 0, 0, ctypes.byref(event))
x.XFlush(d)
PY
}

# Saves the screen trimmed to what stands on it (or one whole window: shoot NAME WINDOW) as
# build/screenshots/NAME.png and prints the path.
shoot() {
    mkdir -p build/screenshots
    local file=build/screenshots/$1.png
    if [[ -n "${2:-}" ]]; then
        import -window "$2" "$file"
        convert "$file" -bordercolor black -border 12 "$file"
    else
        import -window root "$file"
        convert "$file" -trim +repage -bordercolor black -border 12 "$file"
    fi
    echo "$file"
}
