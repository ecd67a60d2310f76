#!/usr/bin/env bash
# Runs a Windows program of the build under wine, without wine's debug messages: the
# cross-build's emulator for the test programs and their discovery. On a busy machine
# wine now and then fails to start a new process at all, within milliseconds and without
# a word (its own messages being off); a test program always writes something first, so a
# failed run that wrote nothing never started, and is tried again. What it wrote comes
# after it has ended, standard error and output together, as ctest takes them.
#   scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
    WINEDEBUG=-all wine "$@" >"$out" 2>&1 </dev/null
    status=$?
    [ "$status" != 0 ] && [ ! -s "$out" ] || break
    echo "wine-run: $1 did not start (status $status), attempt $attempt" >&2
    sleep 1
done
cat "$out"
exit "$status"
