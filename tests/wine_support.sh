# Sourced by the tests that hold VARNOK.exe under wine to the Linux build, with the test's
# arguments VARNOK.EXE SOURCE-DIR LINUX-BUILD-DIR: sets $exe, $src and $linux, skips when
# there is no Linux build or no wine, and sets the environment every wine run needs.
set -u
exe=$1
src=$2
linux=${3:-}
[ -n "$linux" ] && [ -x "$linux/VARNOK" ] && [ -x "$linux/bench/genplot" ] ||
    { echo "SKIP: no Linux build to compare with (VARNOK_LINUX_BUILD)"; exit 77; }
command -v wine >/dev/null || { echo "SKIP: wine is not installed"; exit 77; }
# wine converts command lines and file names from the locale's code page: UTF-8 names need
# a UTF-8 locale, whatever LANG is (or when it is unset).
export WINEDEBUG=-all LC_ALL=C.UTF-8
