#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite through CTest, each
# test in a process of its own, then every test program whole, all its tests in one process.
# Tests need no display: they run on Qt's offscreen platform.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DORVANE_BUILD_TESTS=ON -DORVANE_BUILD_BENCH=ON
cmake --build "$root/build"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)"
bash "$root/scripts/run-test-programs-whole.sh" "$root/build"
