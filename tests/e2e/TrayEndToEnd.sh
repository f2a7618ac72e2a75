#!/usr/bin/env bash
# Orvenil as a person uses it: on a virtual display with a system tray, clicks on its tray icon and menu
# change the simulated Mac, which is then read back through its own tools.
# Usage: TrayEndToEnd.sh ORVENIL SIMMAC (from the source folder).
set -euo pipefail
bin=$(realpath "$1")
simmac=$(realpath "$2")
source scripts/virtual-desktop.sh

export ORVENIL_SIMULATED_MAC
ORVENIL_SIMULATED_MAC=$(mktemp -d)/mac
orvenil=
finish() {
    [[ -z "$orvenil" ]] || kill "$orvenil" 2>/dev/null || true
    stop_virtual_desktop
    rm -rf "$(dirname "$ORVENIL_SIMULATED_MAC")"
}
trap finish EXIT
"$simmac" init >/dev/null
start_virtual_desktop

source tests/support/checks.sh
mac() { "$simmac" sh -c "$1" 2>&1 || true; }
# Whether the process watches the folder: /proc lists each of its inotify watches by the folder's inode.
watches() { # watches PID FOLDER
    local inode
    inode=$(printf '%x' "$(stat -c %i "$2")") || return 1
    grep -qs "^inotify wd:[0-9a-f]* ino:$inode " /proc/"$1"/fdinfo/*
}
export MALLOC_PERTURB_=165 # freed memory is scribbled over, so a use after free shows without the sanitizers too
appearance() { mac 'defaults read -g AppleInterfaceStyle >/dev/null 2>&1 && echo dark || echo light'; }
# Orvenil's boxes and dialogs: its visible windows too wide for a tray icon.
boxes() { orvenil_windows 'Geometry: [0-9]{3,}x'; }
wait_for_boxes() { # wait_for_boxes COUNT
    for _ in $(seq 100); do
        [[ $(boxes | grep -c .) -eq $1 ]] && return
        sleep 0.1
    done
    echo "FAILED: $1 boxes expected, $(boxes | grep -c .) open" >&2
    return 1
}
# Answers every open box with Return. Only the last one opened takes the key while it is open, so each box
# is tried in turn until none is left.
answer_boxes() {
    local window
    for _ in $(seq 10); do
        [[ -z "$(boxes)" ]] && return
        for window in $(boxes); do xdotool windowfocus --sync "$window" key Return 2>/dev/null || true; done
        sleep 0.5
    done
    echo "FAILED: boxes left open" >&2
    return 1
}

"$bin" 2>/dev/null &
orvenil=$!
wait_for_tray_icon

# "Activer le mode sombre", sixth from the bottom: the Mac turns dark and the menu is made anew.
walk_menu Up 6 Return
expect "dark mode from the menu" "$(mac 'defaults read -g AppleInterfaceStyle')" Dark
wait_for_tray_icon new
expect "a new status item after the appearance change" "$(xdotool search --onlyvisible --classname orvenil | grep -c . || true)" 1

# The Dock submenu's "Aligner à gauche".
walk_menu Down 5 Right
xdotool key Down Return # the submenu opens on its first item
sleep 0.8
expect "Dock on the left edge" "$(mac 'defaults read com.apple.dock orientation')" left

# The About window's check box adds Orvenil to the login items and says so in a box.
walk_menu Up 2 Return
about=$(wait_for_window 285x325) || { echo "FAILED: the About window did not open" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$about")"
xdotool mousemove $((X + 66)) $((Y + 299)) click 1
sleep 1
xdotool key Return # the box's OK
sleep 0.5
expect "login item added" "$("$simmac" show | grep -c 'Launch Orvenil' || true)" 1
# A window with no title of its own, not even the program's name; Escape leaves it open, its close button
# closes it.
expect "no title for the window manager" "$(xprop -id "$about" _NET_WM_NAME)" "_NET_WM_NAME(UTF8_STRING) = "
xdotool key Escape
sleep 0.5
expect "the About window open after Escape" "$(orvenil_windows 'Geometry: 285x325')" "$about"
close_window "$about"
sleep 0.5
expect "the About window closed by its close button" "$(orvenil_windows 'Geometry: 285x325')" ""

# A reset while Orvenil runs: the Mac is light again and the menu follows it, then the next switch too, so
# the menu's own item then turns the Mac light, not dark.
"$simmac" init >/dev/null
wait_for_tray_icon new
mac 'defaults write -g AppleInterfaceStyle Dark' >/dev/null
wait_for_tray_icon new
walk_menu Up 6 Return
expect "the menu follows the appearance after a reset" "$(appearance)" light
wait_for_tray_icon new

# The appearance switched while a click's box is open rebuilds the menu; the click ends, the program goes on.
"$simmac" set fail defaults 2 --args 'read com.apple.finder CreateDesktop' >/dev/null
walk_menu Down 3 Return # "Masquer les icônes du Bureau": its read fails and says so in a box
wait_for_boxes 1
mac 'defaults write -g AppleInterfaceStyle Dark' >/dev/null
wait_for_boxes 2 # the rebuild's own read fails too
answer_boxes
expect "running after a rebuild during a click" "$(kill -0 "$orvenil" 2>/dev/null && echo running)" running
"$simmac" set fail defaults off >/dev/null
wait_for_tray_icon new

# The file-size limit. Started under one too small for the simulated Mac to be seeded, the program says so
# and ends with status 1, no signal death, leaving no part of a root. Lowered while it runs, a click whose
# write goes past it is reported as the click's failure; the program goes on, and the preference and the
# folders stay as they were, no temporary file left.
unseeded=$(dirname "$ORVENIL_SIMULATED_MAC")/unseeded
status=0
(ulimit -f 4; ORVENIL_SIMULATED_MAC=$unseeded/mac exec "$bin") 2>"$unseeded.err" || status=$?
expect "start under ulimit -f 4" "$status" 1
expect "start under ulimit -f 4 says why" "$(grep -c 'File too large' "$unseeded.err" || true)" 1
expect "no part of a root left" "$(ls -A "$unseeded" 2>/dev/null || true)" ""
preferences="$ORVENIL_SIMULATED_MAC/Users/user/Library/Preferences"
log="$ORVENIL_SIMULATED_MAC/simmac/system.log"
mac "defaults write com.apple.dock padding -string $(printf '%020000d' 0)" >/dev/null # past the limit below
touch "$log"
state="$ORVENIL_SIMULATED_MAC/simmac/state.plist"
dock=$(md5sum <"$preferences/com.apple.dock.plist")
system=$(md5sum <"$state")
files=$(ls -A "$preferences" "$ORVENIL_SIMULATED_MAC/simmac")
limit=$(($(stat -c %s "$log") + 1024)) # room for a log line, not for the state or the padded Dock preference
expect "the state larger than the limit" "$(($(stat -c %s "$state") > limit))" 1
prlimit --pid "$orvenil" --fsize=$limit:unlimited
walk_menu Down 5 Right
xdotool key Return # "Aligner en bas": osascript's write fails, and the failure is logged
sleep 1
walk_menu Down 6 Return # "Vider le presse-papiers": the program's own write of the state fails
sleep 1
prlimit --pid "$orvenil" --fsize=unlimited:unlimited
expect "running after writes past the file-size limit" "$(kill -0 "$orvenil" 2>/dev/null && echo running)" running
expect "the failed write logged" "$(grep -c "orientation du Dock (ExitCode=1)" "$log" || true)" 1
expect "the Dock preference unchanged" "$(md5sum <"$preferences/com.apple.dock.plist")" "$dock"
expect "the state unchanged" "$(md5sum <"$state")" "$system"
expect "no temporary file left" "$(ls -A "$preferences" "$ORVENIL_SIMULATED_MAC/simmac")" "$files"
mac 'defaults delete com.apple.dock padding' >/dev/null

# "Quitter" ends the program with status 0.
walk_menu Up 1 Return
status=0
timeout 10 tail --pid="$orvenil" -f /dev/null || status=124
wait "$orvenil" || status=$?
orvenil=
expect "exit status after Quitter" "$status" 0

# A second Mac, dark, whose root's parent is removed while Orvenil runs there, then made again by a reset:
# nothing is built while it goes, so no box shows; the watch climbs to the nearest folder left and comes
# back down, so the Mac made again is followed, and the next switch rebuilds the menu, which then offers the
# way back to light.
deep_root=$(dirname "$ORVENIL_SIMULATED_MAC")/a/root
ORVENIL_SIMULATED_MAC=$deep_root "$simmac" init >/dev/null
ORVENIL_SIMULATED_MAC=$deep_root mac 'defaults write -g AppleInterfaceStyle Dark' >/dev/null
ORVENIL_SIMULATED_MAC=$deep_root "$bin" 2>/dev/null &
orvenil=$!
wait_for_tray_icon
rm -rf "$(dirname "$deep_root")"
climbed=no
wait_until 60 watches "$orvenil" "$(dirname "$(dirname "$deep_root")")" && climbed=yes
expect "the watch on the nearest folder left once the root's parent is removed" "$climbed" yes
ORVENIL_SIMULATED_MAC=$deep_root "$simmac" init >/dev/null
rebuilt=no
wait_for_tray_icon new && rebuilt=yes
expect "a new status item for the Mac made again" "$rebuilt" yes
expect "no box while the Mac went away" "$(boxes)" ""
ORVENIL_SIMULATED_MAC=$deep_root mac 'defaults write -g AppleInterfaceStyle Dark' >/dev/null
rebuilt=no
wait_for_tray_icon new && rebuilt=yes
expect "a new status item after a switch once the root's parent was made again" "$rebuilt" yes
if [[ $rebuilt == yes ]]; then
    walk_menu Up 6 Return
    expect "the menu follows the appearance once the root's parent was made again" \
        "$(ORVENIL_SIMULATED_MAC=$deep_root appearance)" light
fi
kill "$orvenil"
wait "$orvenil" || true
orvenil=

# A quit signal while the simulated Mac's lock is held by a stuck process (this script) and the appearance
# has just switched: the program ends all the same, with status 0 within a few seconds, and the simulated
# Mac no longer lists it.
preferences=$(mac 'echo ~/Library/Preferences')
mac 'defaults write -g AppleInterfaceStyle Dark' >/dev/null
cp "$preferences/.GlobalPreferences.plist" "$preferences/.dark"
mac 'defaults delete -g AppleInterfaceStyle' >/dev/null
"$bin" 2>/dev/null &
orvenil=$!
wait_for_tray_icon
exec {lock}>>"$ORVENIL_SIMULATED_MAC/simmac/lock"
flock "$lock"
mv "$preferences/.dark" "$preferences/.GlobalPreferences.plist" # no tool: they wait for the lock
sleep 1
kill -TERM "$orvenil"
status=0
timeout 8 tail --pid="$orvenil" -f /dev/null || status=124
wait "$orvenil" || status=$?
orvenil=
exec {lock}>&-
expect "exit status after SIGTERM with the lock held" "$status" 0
expect "no process record left" "$("$simmac" show | grep -c '  Orvenil  ' || true)" 0

checks_done
