#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orvenil in the system tray against the simulated Mac.
# With no display, or no system tray on it, it runs Orvenil on a virtual display (Xvfb + trayer) instead,
# opens its menu as a person would and saves screenshots under build/screenshots/, then ends everything.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage.sh

stage "Checking the Debian packages it needs"
scripts/setup-debian.sh
stage "Configuring the build in build/default"
cmake --preset default >/dev/null
stage "Building Orvenil and simmac (the first time takes a few minutes)"
cmake --build --preset default --target orvenil simmac
bin=build/default/app/orvenil
simmac=build/default/platform/simulated/simmac
stage "Seeding the simulated Mac when there is none"
if state=$("$simmac" show 2>/dev/null); then
    echo "${state%%$'\n'*}" # where it is
else
    "$simmac" init
fi

# Whether the display answers and something owns its system-tray selection.
has_tray() {
    [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1 || return 1
    command -v python3 >/dev/null || return 0
    python3 - <<'PY'
import ctypes, ctypes.util, os, sys
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGetSelectionOwner.restype = ctypes.c_ulong
d = x.XOpenDisplay(None)
sys.exit(0 if d and x.XGetSelectionOwner(d, x.XInternAtom(d, b"_NET_SYSTEM_TRAY_S0", 0)) else 1)
PY
}

# On the X display whose tray was found, whatever platform the caller's environment names.
if has_tray; then
    stage "Starting Orvenil in the system tray of $DISPLAY (its \"Quitter\" item or Ctrl+C ends it)"
    QT_QPA_PLATFORM=xcb exec "$bin"
fi

stage "No system tray here: touring Orvenil on a virtual display for screenshots"
exec scripts/screenshots.sh "$bin" "$simmac"
