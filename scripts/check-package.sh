#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, uses the installed tool and
# its manual page, and removes the package again. Needs root (or sudo) and dpkg.
set -euo pipefail
build=${1:-build}
src=$(cd "$(dirname "$0")/.." && pwd)
sudo=$([ "$(id -u)" = 0 ] || echo sudo)
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/varnok_*.deb | head -n 1)
if dpkg -s varnok >/dev/null 2>&1; then
    echo "check-package: a varnok package is installed already; not touching it" >&2
    exit 1
fi
work=$(mktemp -d)
$sudo dpkg -i "$deb" >/dev/null
trap '$sudo dpkg -r varnok >/dev/null; rm -rf "$work"' EXIT
cp "$src"/examples/board-fill.ps "$src"/examples/board-nofill.ps "$work"/
cd "$work"
TERM=dumb varnok --help 2>help.txt
grep -q "Syntax: VARNOK inputfile1 inputfile2 outputfile" help.txt
TERM=dumb /usr/bin/VARNOK board-fill.ps board-nofill.ps board-sorted.ps 2>screen.txt
cmp board-sorted.ps "$src/tests/expected/example-sorted.ps"
man -w varnok >/dev/null && man -w VARNOK >/dev/null
warnings=$(MANWIDTH=80 man --warnings -l "$src/doc/VARNOK.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "check-package: manual page warnings: $warnings" >&2; exit 1; }
echo "package $(basename "$deb"): installs, runs, has its manual page"
