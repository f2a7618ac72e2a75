#!/usr/bin/env bash
# Runs Orvenil on a virtual display with a system tray and goes through it as a person would: a click on
# the tray icon, the Dock submenu, the About window, in the light and the dark appearance. Saves the
# screenshots under build/screenshots/ and prints their paths, then quits Orvenil as a termination signal
# does and ends the display. Usage: scripts/screenshots.sh ORVENIL SIMMAC
set -euo pipefail
bin=$1
simmac=$2
source "$(dirname "$0")/virtual-desktop.sh"
source "$(dirname "$0")/stage.sh"

# The appearance the simulated Mac had is put back at the end.
appearance=$("$simmac" sh -c 'defaults read -g AppleInterfaceStyle 2>/dev/null' || true)
set_appearance() {
    if [[ -n "$1" ]]; then
        "$simmac" sh -c "defaults write -g AppleInterfaceStyle '$1'"
    else
        "$simmac" sh -c 'defaults delete -g AppleInterfaceStyle 2>/dev/null || true'
    fi
}

orvenil=
finish() {
    [[ -z "$orvenil" ]] || kill "$orvenil" 2>/dev/null || true
    set_appearance "$appearance"
    stop_virtual_desktop
}
trap finish EXIT
stage "Starting a virtual display (Xvfb) with a system tray (trayer)"
start_virtual_desktop
set_appearance ""

stage "Starting Orvenil there, its messages in build/screenshots-orvenil.log"
"$bin" 2>build/screenshots-orvenil.log &
orvenil=$!
wait_for_tray_icon

tour() {
    walk_menu Down 5 Right # the Dock item, then its submenu
    shoot "menu-$1"
    xdotool key Escape Escape
    sleep 0.3
    walk_menu Up 2 Return # "À propos de Orvenil", just above "Quitter"
    local about
    about=$(wait_for_window 285x325) || { echo "The About window did not open" >&2; return 1; }
    shoot "about-$1" "$about"
    close_window "$about"
    sleep 0.5
}

stage "Opening its menu and its About window in the light appearance"
tour light
stage "The same in the dark appearance"
set_appearance Dark
wait_for_tray_icon new # the status item and its menu are made anew when the appearance changes
tour dark

stage "Ending Orvenil and the virtual display, and putting the simulated Mac's appearance back"
kill -TERM "$orvenil"
status=0
wait "$orvenil" || status=$?
orvenil=
[[ $status -eq 0 ]] || { echo "Orvenil ended with status $status" >&2; exit 1; }
