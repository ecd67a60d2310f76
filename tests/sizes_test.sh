#!/usr/bin/env bash
# VARNOK in terminals of several sizes (tmux): the whole screen a run leaves must be the
# plain-mode screen laid out at that size (rows cut at the width, the last rows that fit),
# for a sorting run with its live count rows, a bad option, and the help without
# arguments, which fits 80 x 25 without scrolling.
set -u
bin=$1
src=$2
tmuxname=sizes
source "$src/tests/tmux_support.sh"
cp "$src"/examples/board-fill.ps "$src"/examples/board-nofill.ps "$work"/
cd "$work" || exit 1

# layout WIDTH HEIGHT BLANKS < PLAIN: the terminal's rows for the plain screen, which ends
# in BLANKS blank rows that the plain screen leaves out (the cursor's among them). A row of
# exactly WIDTH characters leaves the cursor on the next row, which the line end then
# leaves.
layout() {
    python3 -c '
import sys
width, height, blanks = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
rows = []
for line in sys.stdin.read().split("\n")[:-1]:
    rows += [line[i:i + width].rstrip(" ") for i in range(0, len(line), width)] or [""]
    if line and len(line) % width == 0:
        rows.append("")
rows += [""] * blanks
rows = rows[-height:] + [""] * (height - len(rows))
sys.stdout.write("".join(row + "\n" for row in rows))
' "$1" "$2" "$3"
}

# sized NAME WIDTH HEIGHT STATUS BLANKS ARGS...: runs VARNOK with ARGS at that size and
# holds the screen to the plain one (layout); the test ends at the first that fails.
sized() {
    local name=$1 width=$2 height=$3 status=$4 blanks=$5
    shift 5
    rm -f status out.ps
    TERM=dumb "$bin" "$@" 2>plain.txt >/dev/null
    rm -f out.ps
    layout "$width" "$height" "$blanks" <plain.txt >expected.txt
    newserver
    printf '%q ' "$bin" "$@" >command
    tmux -L "$sock" -f /dev/null new-session -d -x "$width" -y "$height" -s run \
        "$(cat command); echo \$? >status; sleep 60"
    shown() { tmux -L "$sock" capture-pane -p -t run >screen.txt && cmp -s screen.txt expected.txt; }
    waituntil 60 test -s status
    check "$name at ${width}x$height: the plain screen laid out" waituntil 30 shown
    check "$name at ${width}x$height: exit status $status" [ "$(cat status)" = "$status" ]
    if ! cmp -s screen.txt expected.txt; then
        diff expected.txt screen.txt | head -20
    fi
    tmux -L "$sock" kill-server 2>/dev/null
    # The first size that fails says enough: the others would each wait out the limit.
    [ "$fail" = 0 ] || exit "$fail"
}

for size in 80x8 80x9 60x8 40x12 200x50 80x25; do
    # The total has no line end: the last one leaves the cursor on a blank row. The usage's
    # line has one, and the last one leaves a blank row below it.
    sized "run" "${size%x*}" "${size#*x}" 0 1 board-fill.ps board-nofill.ps out.ps
    sized "bad option" "${size%x*}" "${size#*x}" 2 2 board-fill.ps --scale 1,02 board-nofill.ps out.ps
done
sized "no arguments" 80 25 2 2
check "no arguments at 80x25: the banner's top row shown" [ "$(head -1 screen.txt)" = "$(head -1 plain.txt)" ]
exit $fail
