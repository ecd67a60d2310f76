#!/usr/bin/env bash
# The example pair and the sorted plot must all render in Ghostscript without error.
set -u
bin=$1
src=$2
command -v gs >/dev/null || { echo "SKIP: Ghostscript is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/examples/board-fill.ps "$src"/examples/board-nofill.ps "$work"/
cd "$work" || exit 1
TERM=dumb "$bin" board-fill.ps board-nofill.ps board-sorted.ps 2>/dev/null || { echo "FAILED: VARNOK"; exit 1; }
fail=0
for f in board-fill.ps board-nofill.ps board-sorted.ps; do
    if out=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage "$f" 2>&1) && [ -z "$out" ]; then
        echo "ok: $f renders"
    else
        echo "FAILED: $f: $out"
        fail=1
    fi
done
exit $fail
