#!/usr/bin/env bash
# Builds the Debian package twice from this checkout (scripts/build-deb.sh) and holds it to
# being the same byte for byte, to lintian --pedantic on the .changes and so on every
# package in it (nothing but the overrides in debian/), and to its hardening; then installs
# it on this machine, uses the installed tool and its manual page, and removes it again.
# Needs root (or sudo), dpkg, debhelper and lintian.
#   scripts/check-package.sh [OUT-DIR]
set -euo pipefail
out=${1:-build-deb}
src=$(cd "$(dirname "$0")/.." && pwd)
sudo=$([ "$(id -u)" = 0 ] || echo sudo)
if dpkg -s varnok >/dev/null 2>&1; then
    echo "check-package: a varnok package is installed already; not touching it" >&2
    exit 1
fi

"$src"/scripts/build-deb.sh "$out-again" >/dev/null &
again=$!
deb=$("$src"/scripts/build-deb.sh "$out")
wait "$again"
name=$(basename "$deb")
cmp "$deb" "$out-again/$name" ||
    { echo "check-package: two builds of the same tree differ: $deb and $out-again/$name" >&2; exit 1; }
rm -rf "$out-again"

# lintian says on standard error that it runs as root; its findings go to standard output.
changes=${deb%.deb}.changes
if ! report=$(lintian --pedantic --info --fail-on error,warning,info,pedantic "$changes" 2>/dev/null) ||
    [ -n "$report" ]; then
    echo "check-package: lintian --pedantic finds tags in $(basename "$changes"):" >&2
    echo "$report" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/VARNOK
dynamic=$(readelf -d "$program") segments=$(readelf -lW "$program")
symbols=$(readelf --dyn-syms -W "$program") sections=$(readelf -SW "$program")
grep -q BIND_NOW <<<"$dynamic" && grep -q GNU_RELRO <<<"$segments" &&
    grep -q __stack_chk_fail <<<"$symbols" && grep -q '__[a-z]*_chk' <<<"$symbols" &&
    ! grep -qE '\.comment|\.symtab' <<<"$sections" ||
    { echo "check-package: /usr/bin/VARNOK is not hardened and stripped as dpkg-buildflags and dh_strip make it" >&2; exit 1; }

$sudo dpkg -i "$deb" >/dev/null
trap '$sudo dpkg -r varnok >/dev/null; rm -rf "$work"' EXIT
# The example pairs as the package installs them, uncompressed, to be sorted from there.
examples=/usr/share/doc/varnok/examples
cp "$examples"/board-fill.ps "$examples"/board-nofill.ps "$work"/
for example in "$src"/examples/*; do
    cmp "$example" "$examples/$(basename "$example")"
done
cd "$work"
# The package's own program and manual page, whatever `make install` put elsewhere on PATH.
/usr/bin/varnok --help >help.txt
grep -q "Syntax: VARNOK inputfile1 inputfile2 outputfile" help.txt
[ "$(/usr/bin/VARNOK --version | head -n 1)" = "VARNOK 4.11" ]
TERM=dumb /usr/bin/VARNOK board-fill.ps board-nofill.ps board-sorted.ps 2>screen.txt
cmp board-sorted.ps "$src/tests/expected/example-sorted.ps"
for page in /usr/share/man/man1/VARNOK.1.gz /usr/share/man/man1/varnok.1.gz; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "check-package: manual page warnings in $page: $warnings" >&2; exit 1; }
done
grep -qw MIT <<<"$(MANWIDTH=80 man -l /usr/share/man/man1/varnok.1.gz 2>/dev/null)"
echo "package $name: the same in two builds, lintian --pedantic clean, hardened, installs, runs, has its manual page"
