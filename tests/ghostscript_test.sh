#!/usr/bin/env bash
# The example pairs (one page, EPS, three pages) and their sorted plots must render in
# Ghostscript without error, one picture per page (the EPS cropped to its bounding box),
# and in the sorted plots the drills must show: white where the second plot draws a
# track over them.
set -u
bin=$1
src=$2
command -v gs >/dev/null || { echo "SKIP: Ghostscript (gs) is not installed; make deps installs it"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed; make deps installs it"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/examples/board-* "$work"/
cd "$work" || exit 1
fail=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

for suffix in .ps .eps -3pages.ps; do
    TERM=dumb "$bin" board-fill$suffix board-nofill$suffix board-sorted$suffix 2>/dev/null ||
        { echo "FAILED: VARNOK on board-fill$suffix board-nofill$suffix"; fail=1; }
done

# render FILE: FILE-1.pgm, FILE-2.pgm, ... at 72 dpi on a letter page, an EPS at 288 dpi
# cropped to its bounding box; fails on any message from Ghostscript.
render() {
    local size=(-r72 -dDEVICEWIDTHPOINTS=612 -dDEVICEHEIGHTPOINTS=792 -dFIXEDMEDIA)
    [[ $1 == *.eps ]] && size=(-r288 -dEPSCrop)
    local out
    out=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw "${size[@]}" -sOutputFile="$1-%d.pgm" "$1" 2>&1) &&
        [ -z "$out" ] || { echo "$out"; return 1; }
}
pictures() { ls "$1"-*.pgm 2>/dev/null | wc -l; }

# grey PICTURE X Y: the grey level (0 black, 255 white) of one pixel, from the top left.
grey() {
    python3 - "$@" <<'PY'
import sys
f = open(sys.argv[1], "rb")
fields = []
while len(fields) < 4:
    line = f.readline()
    if not line.startswith(b"#"):
        fields += line.split()
print(f.read()[int(sys.argv[3]) * int(fields[1]) + int(sys.argv[2])])
PY
}
white() { [ -f "$1" ] && [ "$(grey "$@")" = 255 ]; }
black() { [ -f "$1" ] && [ "$(grey "$@")" = 0 ]; }

for f in board-fill.ps board-nofill.ps board-sorted.ps board-fill.eps board-nofill.eps board-sorted.eps \
    board-fill-3pages.ps board-nofill-3pages.ps board-sorted-3pages.ps; do
    check "$f renders" render "$f"
    case $f in
        *-3pages.ps) pages=3 ;;
        *) pages=1 ;;
    esac
    check "$f: $pages picture(s)" [ "$(pictures "$f")" = "$pages" ]
done

# The drill at (3000, 4000), which the track to (10000, 4000) crosses, and on the second
# page of three the drill at (10000, 4000); the third page shows its SMD pad.
check "one page: the drill shows" white board-sorted.ps-1.pgm 136 633
check "one page: covered in the second plot" black board-nofill.ps-1.pgm 136 633
check "EPS: the drill shows" white board-sorted.eps-1.pgm 90 320
check "EPS: covered in the second plot" black board-nofill.eps-1.pgm 90 320
check "page 1 of 3: the drill shows" white board-sorted-3pages.ps-1.pgm 174 556
check "page 1 of 3: covered in the second plot" black board-nofill-3pages.ps-1.pgm 174 556
check "page 2 of 3: the drill shows" white board-sorted-3pages.ps-2.pgm 171 556
check "page 2 of 3: covered in the second plot" black board-nofill-3pages.ps-2.pgm 171 556
check "page 3 of 3: the SMD pad is drawn" black board-sorted-3pages.ps-3.pgm 81 469
exit $fail
