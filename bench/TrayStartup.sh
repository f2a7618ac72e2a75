#!/usr/bin/env bash
# Start-up to a built menu in the tray, and the memory held once idle: Orvenil against a bare Qt program
# with one tray icon and a 33-item menu, on a virtual display with a system tray, the two taken in turns.
# Usage: bench/TrayStartup.sh ORVENIL BASELINE SIMMAC [RUNS] (from the source folder).
set -euo pipefail
orvenil_bin=$(realpath "$1")
baseline_bin=$(realpath "$2")
simmac=$(realpath "$3")
runs=${4:-10}
source scripts/virtual-desktop.sh

export ORVENIL_SIMULATED_MAC
work=$(mktemp -d)
ORVENIL_SIMULATED_MAC=$work/mac
pid=
finish() {
    [[ -z "$pid" ]] || kill "$pid" 2>/dev/null || true
    stop_virtual_desktop
    rm -rf "$work"
}
trap finish EXIT
"$simmac" init >/dev/null
start_virtual_desktop

# Prints the id of a visible window of the class whose geometry matches the pattern, waiting up to the
# given number of seconds for one.
wait_for() {
    local class=$1 pattern=$2 until=$((SECONDS + $3)) window
    while ((SECONDS < until)); do
        for window in $(xdotool search --onlyvisible --classname "$class" 2>/dev/null); do
            [[ "$(xdotool getwindowgeometry "$window" 2>/dev/null)" =~ $pattern ]] && echo "$window" && return
        done
        sleep 0.005
    done
    return 1
}

# One start: milliseconds until a right click on the tray icon shows the menu, then, after two idle
# seconds, VmRSS and Pss in KiB. The click waits in the queue until the program's event loop runs, so
# Orvenil's menu opens only once it has been built with all its probes. The tray may still move an icon
# it has just taken in: a click that finds no icon is made again. Prints "MS RSS PSS"; the program is
# ended whichever way the measure ends.
measure() {
    local bin=$1 class=$2 start figures status=0
    start=$(date +%s%N)
    "$bin" 2>/dev/null &
    pid=$!
    figures=$(measure_started "$class" "$start") || status=$?
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
    sleep 0.5 # the tray lets go of the icon
    ((status == 0)) && echo "$figures"
}

measure_started() {
    local class=$1 start=$2 now icon shown= rss pss
    icon=$(wait_for "$class" 'Geometry: [12][0-9]x' 60) || { echo "$class: no tray icon" >&2; return 1; }
    for _ in $(seq 10); do
        xdotool mousemove --window "$icon" 10 10 click 3
        # the menu, hundreds of pixels high
        wait_for "$class" 'Geometry: [0-9]+x[0-9]{3}' 5 >/dev/null && shown=1 && break
    done
    now=$(date +%s%N)
    [[ -n "$shown" ]] || { echo "$class: the menu did not open" >&2; return 1; }
    xdotool key Escape
    sleep 2
    rss=$(memory_figure status VmRSS) && pss=$(memory_figure smaps_rollup Pss) ||
        { echo "$class: ended before its memory was read" >&2; return 1; }
    echo "$(((now - start) / 1000000)) $rss $pss"
}

# The number after "NAME:" in /proc/$pid/FILE; fails once the process has ended, the file gone or its
# read refused (ESRCH).
memory_figure() {
    local value
    value=$(awk -v name="$2:" '$1 == name { print $2 }' "/proc/$pid/$1" 2>/dev/null) && [[ -n "$value" ]] &&
        echo "$value"
}

echo "run  orvenil: ms rss pss  baseline: ms rss pss"
for run in $(seq "$runs"); do
    if ((run % 2)); then
        ours=$(measure "$orvenil_bin" orvenil)
        theirs=$(measure "$baseline_bin" tray_baseline)
    else
        theirs=$(measure "$baseline_bin" tray_baseline)
        ours=$(measure "$orvenil_bin" orvenil)
    fi
    echo "$run  $ours  $theirs"
done | tee "$work/runs"

# Medians of each figure and of the per-pair ratios.
awk '
function median(values, count,   i, j, swap) {
    for (i = 2; i <= count; i++)
        for (j = i; j > 1 && values[j - 1] > values[j]; j--) {
            swap = values[j]; values[j] = values[j - 1]; values[j - 1] = swap
        }
    return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
}
NR > 1 {
    n++
    for (f = 0; f < 3; f++) {
        ours[f, n] = $(2 + f); theirs[f, n] = $(5 + f); ratio[f, n] = $(2 + f) / $(5 + f)
    }
}
END {
    split("start-up_ms VmRSS_KiB Pss_KiB", names, " ")
    printf "%-12s %10s %10s %8s\n", "median", "orvenil", "baseline", "ratio"
    for (f = 0; f < 3; f++) {
        for (i = 1; i <= n; i++) { a[i] = ours[f, i]; b[i] = theirs[f, i]; r[i] = ratio[f, i] }
        printf "%-12s %10.0f %10.0f %8.2f\n", names[f + 1], median(a, n), median(b, n), median(r, n)
    }
}' "$work/runs"
