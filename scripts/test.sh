#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the whole test suite.
# Usage: scripts/test.sh [default|asan|release]
set -euo pipefail
preset=${1:-default}
cd "$(dirname "$0")/.."
source scripts/stage.sh

stage "Checking the Debian packages it needs"
scripts/setup-debian.sh
stage "Configuring the build in build/$preset"
cmake --preset "$preset" >/dev/null
stage "Building everything (the first time takes several minutes)"
cmake --build --preset "$preset"
stage "Running the tests"
ctest --preset "$preset"
