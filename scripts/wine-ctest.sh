#!/usr/bin/env bash
# Runs the Windows build's tests under wine with ctest: in a wine prefix of the build
# directory's own (made on first use, a few seconds) and with one wineserver kept for the
# whole run, so that each of the many starts of a test program takes milliseconds, not
# half a second. The tests run in a UTF-8 locale whatever LANG is, or when it is unset, as
# wine converts command lines and file names from the locale's code page and the tests use
# names beyond ASCII. Every other argument goes to ctest.
#   scripts/wine-ctest.sh BUILD-DIR [CTEST-ARGUMENTS...]
set -euo pipefail
build=$(cd "$1" && pwd)
shift
export WINEPREFIX=$build/wine WINEDEBUG=-all LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wineserver -w
fi
# Kept until killed; one that is there already (a run before this one) is used as it is.
wineserver -p 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
# wine's own services start with the first program and stay with the server: started here,
# they do not hold the output pipe of the first test program open, where ctest waits for
# its end.
wine cmd /c exit </dev/null >/dev/null 2>&1
ctest --test-dir "$build" "$@"
