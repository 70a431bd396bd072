#!/bin/sh
# Runs the probe with one kind of fault. Passes when a sanitizer reported it (the report matches
# the pattern) and the report ended the process with a failure.
out=$("$1" "$2" 2>&1)
code=$?
printf '%s\n' "$out"
if [ "$code" -eq 0 ]; then
    echo "the report did not end the process"
    exit 1
fi
if ! printf '%s\n' "$out" | grep -Eq "$3"; then
    echo "no sanitizer report"
    exit 1
fi
exit 0
