#!/usr/bin/env bash
# Renders the example pair, its sorted plot and the sorted plot with each print aid to PNG
# with Ghostscript, for the README: doc/board-fill.png, doc/board-nofill.png,
# doc/board-sorted.png, doc/board-drill-aid.png, doc/board-mirror.png,
# doc/board-negative.png, doc/board-scale.png and doc/board-all-aids.png; and the sorted pair
# as PDF for the Windows zip, examples/board-sorted.pdf, dated 2026-01-01 so that it stays
# the same bytes.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$src/build/VARNOK}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/examples/board-fill.ps "$src"/examples/board-nofill.ps "$work"/
sort() {  # sort OUTPUT [AID...]
    local out=$1
    shift
    (cd "$work" && TERM=dumb "$bin" "$@" board-fill.ps board-nofill.ps "$out.ps" 2>/dev/null)
}
sort board-sorted
sort board-drill-aid --drill-aid
sort board-mirror --mirror
sort board-negative --negative
sort board-scale --scale=1.1,0.9
sort board-all-aids --drill-aid --mirror --negative --scale=1.05
(cd "$work" && TERM=dumb SOURCE_DATE_EPOCH=1767225600 "$bin" board-fill.ps board-nofill.ps \
    "$src/examples/board-sorted.pdf" 2>/dev/null)
echo "examples/board-sorted.pdf"
mkdir -p "$src/doc"
for name in board-fill board-nofill board-sorted board-drill-aid board-mirror board-negative board-scale \
    board-all-aids; do
    # The board with a margin: 576 x 468 points from the page's lower left corner.
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r60 -dTextAlphaBits=4 -dGraphicsAlphaBits=4 \
        -dDEVICEWIDTHPOINTS=576 -dDEVICEHEIGHTPOINTS=468 -dFIXEDMEDIA \
        -sOutputFile="$src/doc/$name.png" "$work/$name.ps"
    echo "doc/$name.png"
done
