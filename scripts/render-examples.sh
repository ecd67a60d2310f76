#!/usr/bin/env bash
# Renders the example pair and its sorted plot to PNG with Ghostscript, for the README:
# doc/board-fill.png, doc/board-nofill.png and doc/board-sorted.png.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$src/build/VARNOK}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/examples/board-fill.ps "$src"/examples/board-nofill.ps "$work"/
(cd "$work" && TERM=dumb "$bin" board-fill.ps board-nofill.ps board-sorted.ps 2>/dev/null)
mkdir -p "$src/doc"
for name in board-fill board-nofill board-sorted; do
    # The board with a margin: 576 x 468 points from the page's lower left corner.
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r60 -dTextAlphaBits=4 -dGraphicsAlphaBits=4 \
        -dDEVICEWIDTHPOINTS=576 -dDEVICEHEIGHTPOINTS=468 -dFIXEDMEDIA \
        -sOutputFile="$src/doc/$name.png" "$work/$name.ps"
    echo "doc/$name.png"
done
