#!/usr/bin/env bash
# Runs the Windows build's tests under wine with ctest: in a wine prefix of the build
# directory's own (made on first use, a few seconds) and with one wineserver kept for the
# whole run, so that each of the many starts of a test program takes milliseconds, not
# half a second. Every other argument goes to ctest.
#   scripts/wine-ctest.sh BUILD-DIR [CTEST-ARGUMENTS...]
set -euo pipefail
build=$(cd "$1" && pwd)
shift
export WINEPREFIX=$build/wine WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wineserver -w
fi
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$build" "$@"
