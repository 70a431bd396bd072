#!/usr/bin/env bash
# Runs every test program of a build whole, all its tests in one process. CTest runs each test in
# a process of its own, which hides what one test leaves behind for the next (a world, a loaded
# library, an engine setting); here such a test fails. The programs run side by side, and the
# output of each one that fails is shown.
# Usage: run-test-programs-whole.sh <build folder>
set -euo pipefail
build=${1:?usage: run-test-programs-whole.sh <build folder>}
export QT_QPA_PLATFORM=offscreen
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_one() {
    local program=$1 logs=$2 name
    name=$(basename "$program")
    # No program takes near this long; one that hangs fails instead of holding the run up.
    if timeout 1800 "$program" >"$logs/$name.log" 2>&1; then
        echo "passed whole: $name"
    else
        echo "FAILED whole: $name" | tee "$logs/$name.failed"
    fi
}
export -f run_one

shopt -s nullglob
programs=("$build"/bin/*_tests)
if [ ${#programs[@]} -eq 0 ]; then
    echo "no test programs in $build/bin" >&2
    exit 1
fi
printf '%s\0' "${programs[@]}" | xargs -0 -P "$(nproc)" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"

failed=("$logs"/*.failed)
for mark in "${failed[@]}"; do
    log=${mark%.failed}.log
    echo "===== $(basename "$log" .log), run whole"
    # The failed checks with their messages; a program that died shows its last lines.
    grep -A8 -E 'Failure$' "$log" | head -n 200 || true
    grep -E '^\[  FAILED  \] [A-Za-z]' "$log" || tail -n 40 "$log"
done
[ ${#failed[@]} -eq 0 ]
