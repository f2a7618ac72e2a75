#!/usr/bin/env bash
# Runs the load and fault runs at full length (a thousand toggle clicks; faulty tools; damaged files;
# other writers; the program killed while it writes; misbehaving HTTP servers) and prints what each
# saw. Results go to build/reliability/results.txt as well as the screen. docs/RELIABILITY.md tells
# what they show. Usage: scripts/reliability.sh [gtest filter]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake --preset default >/dev/null
cmake --build --preset default --target load_runs simmac
mkdir -p build/reliability
{
    echo "# $(date -u +%FT%TZ) on $(nproc) CPUs, load: $(cut -d' ' -f1-3 /proc/loadavg)"
    QT_QPA_PLATFORM=offscreen ORVENIL_LOAD_CLICKS=1000 build/default/tests/load/load_runs \
        --gtest_filter="${1:-*}" 2>&1 | grep -v '^QStandardPaths: '
} | tee build/reliability/results.txt
exit "${PIPESTATUS[0]}"
