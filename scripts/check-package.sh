#!/usr/bin/env bash
# Builds the Debian package, holds it to lintian (no error, no warning), installs it on this
# machine, uses the installed tool and its manual page, and removes the package again.
# Needs root (or sudo), dpkg and lintian.
set -euo pipefail
build=${1:-build}
src=$(cd "$(dirname "$0")/.." && pwd)
sudo=$([ "$(id -u)" = 0 ] || echo sudo)
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/varnok_*.deb | head -n 1)
# lintian warns that it runs as root; its findings go to standard output.
if ! report=$(lintian --fail-on error,warning "$deb" 2>/dev/null); then
    echo "check-package: lintian finds errors or warnings in $(basename "$deb"):" >&2
    echo "$report" >&2
    exit 1
fi
[ -z "$report" ] || echo "$report"
if dpkg -s varnok >/dev/null 2>&1; then
    echo "check-package: a varnok package is installed already; not touching it" >&2
    exit 1
fi
work=$(mktemp -d)
$sudo dpkg -i "$deb" >/dev/null
trap '$sudo dpkg -r varnok >/dev/null; rm -rf "$work"' EXIT
cp "$src"/examples/board-fill.ps "$src"/examples/board-nofill.ps "$work"/
cd "$work"
varnok --help >help.txt
grep -q "Syntax: VARNOK inputfile1 inputfile2 outputfile" help.txt
[ "$(VARNOK --version | head -n 1)" = "VARNOK 4.11" ]
TERM=dumb /usr/bin/VARNOK board-fill.ps board-nofill.ps board-sorted.ps 2>screen.txt
cmp board-sorted.ps "$src/tests/expected/example-sorted.ps"
man -w varnok >/dev/null && man -w VARNOK >/dev/null
warnings=$(MANWIDTH=80 man --warnings -l "$src/doc/VARNOK.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "check-package: manual page warnings: $warnings" >&2; exit 1; }
echo "package $(basename "$deb"): lintian clean, installs, runs, has its manual page"
