# A virtual display with a system tray, and the moves a person makes on Orvenil there. Sourced by the
# screenshot tour and the end-to-end test; needs Xvfb, trayer, xdotool, ImageMagick and python3.

# Starts Xvfb and trayer on a free display and exports DISPLAY; stop_virtual_desktop ends them.
start_virtual_desktop() {
    local number
    for number in $(seq 90 189); do
        [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] || break
    done
    Xvfb ":$number" -screen 0 1024x640x24 -nolisten tcp -br >/dev/null 2>&1 &
    desktop_pids=($!)
    export DISPLAY=":$number"
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    trayer --edge top --align right --widthtype request --height 26 --tint 0xe4e4e4 --transparent true \
        --alpha 0 >/dev/null 2>&1 &
    desktop_pids+=($!)
    # A program started before the tray is up makes its icon twice; the second replaces the first.
    for _ in $(seq 100); do xdotool search --classname trayer >/dev/null 2>&1 && break; sleep 0.1; done
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
}

stop_virtual_desktop() {
    local pid
    for pid in "${desktop_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait "${desktop_pids[@]}" 2>/dev/null || true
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

# Waits for Orvenil's tray icon (its one small visible window) and remembers it once it has stood for
# half a second. After a change of appearance the status item is made anew: `wait_for_tray_icon new`
# waits for the new one.
wait_for_tray_icon() {
    local previous=${tray_icon:-} candidate=
    [[ "${1:-}" == new ]] || previous=
    tray_icon=
    for _ in $(seq 40); do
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
    for _ in $(seq 50); do
        xdotool search --onlyvisible --classname orvenil 2>/dev/null | grep -qvx "$tray_icon" && break
        sleep 0.1
    done
    sleep 0.3
}

# Opens the menu and walks it with the keyboard: `walk_menu Down 5 Right` is the fifth titled item from
# the top, then its submenu; `walk_menu Up 2 Return` chooses the second item from the bottom.
walk_menu() {
    open_menu
    xdotool key --repeat "$2" --delay 60 "$1"
    xdotool key "$3"
    sleep 0.8
}

# Waits up to five seconds for a visible window of Orvenil's of this size (WIDTHxHEIGHT) and prints its id.
wait_for_window() {
    local windows _
    for _ in $(seq 50); do
        windows=$(orvenil_windows "Geometry: $1")
        [[ -n "$windows" ]] && echo "${windows%%$'\n'*}" && return
        sleep 0.1
    done
    return 1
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
