#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a fixed time (default 30 s), starting from its
# seeds and kept crash inputs under fuzz/corpus/<target>/. Exits non-zero when any target fails; the
# failing input is left under build/fuzz/fuzz/crashes/<target>/.
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
seconds=${1:-30}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [seconds]" >&2; exit 2; }
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake --preset fuzz -DORVENIL_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz
