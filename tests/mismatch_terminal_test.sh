#!/usr/bin/env bash
# Pairs that differ in kind and in pages, run in a real terminal (tmux, 80 x 25): the
# message and "Operation terminated !" below it in red, status 1, and no output written.
set -u
bin=$1
src=$2
tmuxname=mismatch
source "$src/tests/tmux_support.sh"
cp "$src"/examples/board-* "$work"/
cd "$work" || exit 1

mismatch() {  # mismatch NAME INPUTFILE1 INPUTFILE2 MESSAGE
    local name=$1 one=$2 two=$3 message=$4 row before=$fail
    fail=0
    rm -f status out.ps
    newserver
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s run \
        "'$bin' $one $two out.ps; echo \$? >status; printf X; sleep 60"
    waituntil 60 screen_has '^X' run
    tmux -L "$sock" capture-pane -p -t run >screen.txt
    tmux -L "$sock" capture-pane -p -e -t run >attributes.txt
    tmux -L "$sock" kill-server 2>/dev/null
    row=$(grep -n -F -x "$message" screen.txt | head -1 | cut -d: -f1)
    row=${row:-0}
    check "$name: status 1" [ "$(cat status 2>/dev/null)" = 1 ]
    check "$name: message shown" [ "$row" -gt 0 ]
    check "$name: message in red" [ "$(python3 "$src/tests/cellattrs.py" attributes.txt "$row")" = "fg=31" ]
    check "$name: 'Operation terminated !' below it" \
        [ "$(sed -n "$((row + 1))p" screen.txt)" = "Operation terminated !" ]
    check "$name: ... in red" [ "$(python3 "$src/tests/cellattrs.py" attributes.txt $((row + 1)))" = "fg=31" ]
    check "$name: no output written" [ ! -e out.ps ]
    if [ "$fail" != 0 ]; then
        echo "--- screen"; cat screen.txt
    fi
    fail=$((before | fail))
}

mismatch kinds board-fill.ps board-nofill.eps \
    "Files >board-fill.ps< and >board-nofill.eps< differ in kind (PS, EPS) !"
mismatch pages board-fill-3pages.ps board-nofill.ps \
    "Files >board-fill-3pages.ps< and >board-nofill.ps< differ in pages !"
exit $fail
