#!/usr/bin/env bash
# Builds and runs every benchmark: the shell-command object, one simmac tool call, a menu build and a
# toggle click (Google Benchmark, each figure a ratio of two ways taken in turns), then start-up and
# memory in a real tray on a virtual display. Results go to build/bench/ as well as the screen.
# Usage: scripts/bench.sh [REPETITIONS] (default 10; the tray runs as many pairs)
set -euo pipefail
repetitions=${1:-10}
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake --preset default >/dev/null
cmake --build --preset default --target shell_bench simmac_bench menu_bench tray_baseline orvenil simmac
mkdir -p build/bench
bin=build/default
{
    echo "# $(date -u +%FT%TZ) on $(nproc) CPUs, load: $(cut -d' ' -f1-3 /proc/loadavg)"
    for bench in shell_bench simmac_bench menu_bench; do
        "$bin/bench/$bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
            --benchmark_out="build/bench/$bench.json" --benchmark_out_format=json
    done
    bench/TrayStartup.sh "$bin/app/orvenil" "$bin/bench/tray_baseline" "$bin/platform/simulated/simmac" \
        "$repetitions"
    echo "# done, load: $(cut -d' ' -f1-3 /proc/loadavg)"
} 2>&1 | tee build/bench/results.txt
