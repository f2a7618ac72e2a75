#!/usr/bin/env bash
# Runs Orvenil on a virtual display with a system tray, opens its menu as a person would (a click on the
# tray icon, the keyboard for the Dock submenu) and saves screenshots in the light and the dark appearance
# under build/screenshots/. Then it quits Orvenil as a termination signal does and ends the display.
# Usage: scripts/screenshots.sh ORVENIL SIMMAC
set -euo pipefail
bin=$1
simmac=$2
out=build/screenshots
mkdir -p "$out"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x640x24 -nolisten tcp -br >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
pids=()
cleanup() {
    for pid in "${pids[@]}" "$xvfb"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

trayer --edge top --align right --widthtype request --height 26 --tint 0xe4e4e4 --transparent true --alpha 0 \
    >/dev/null 2>&1 &
pids+=($!)

# The appearance the simulated Mac had, put back at the end.
appearance=$("$simmac" sh -c 'defaults read -g AppleInterfaceStyle 2>/dev/null' || true)
set_appearance() {
    if [[ -n "$1" ]]; then
        "$simmac" sh -c "defaults write -g AppleInterfaceStyle '$1'"
    else
        "$simmac" sh -c 'defaults delete -g AppleInterfaceStyle 2>/dev/null || true'
    fi
}
trap 'set_appearance "$appearance"; cleanup' EXIT
set_appearance ""

"$bin" &
orvenil=$!
pids+=("$orvenil")

# The tray icon is Orvenil's first window; the open menu is the widest of its visible windows.
icon=$(xdotool search --sync --onlyvisible --classname orvenil | head -n 1)
sleep 1

open_menu() {
    eval "$(xdotool getwindowgeometry --shell "$icon")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    sleep 0.8
}

shoot() {
    import -window root "$out/$1.png"
    convert "$out/$1.png" -trim +repage -bordercolor black -border 12 "$out/$1.png"
    echo "$out/$1.png"
}

menu_tour() {
    open_menu
    # The Dock item is the fifth titled item; Right opens its submenu.
    xdotool key Down Down Down Down Down Right
    sleep 0.6
    shoot "$1"
    xdotool key Escape Escape
    sleep 0.3
}

menu_tour menu-light
set_appearance Dark
sleep 1.5 # the menu is rebuilt when the appearance changes
menu_tour menu-dark

kill -TERM "$orvenil"
status=0
wait "$orvenil" || status=$?
[[ $status -eq 0 ]] || { echo "Orvenil ended with status $status" >&2; exit 1; }
