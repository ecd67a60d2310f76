#!/usr/bin/env bash
# VARNOK.exe run with wine in a real terminal (tmux, 80 x 25), next to the Linux build in
# one of its own: the screen each leaves must be the same text in the same colours, with
# the cursor visible. Ctrl-C during a pass must end VARNOK.exe as Windows ends a program
# on Ctrl-C (STATUS_CONTROL_C_EXIT, of which a shell sees the low byte, 58), with the
# cursor and colours given back and no file of the run left behind. The key wait of a
# console window of VARNOK's own is run by KEYWAIT-PROBE.
#   windows_console_test.sh VARNOK.exe SOURCE-DIR LINUX-BUILD-DIR KEYWAIT-PROBE
source "$(dirname "$0")/wine_support.sh"
probe=${4:-}
tmuxname=wineconsole
source "$src/tests/tmux_support.sh"
cd "$work" || exit 1

# The run NAME has ended and the shell's X after it is on the screen.
ended() { [ -e "$work/$1.status" ] && screen_has '^X'; }
# No file of a run left in the directories given, where a run makes its files (not in
# the directories below them, which other tests' runs may use at the same time). Under
# wine a file marked for deletion is still listed for a while after the process has
# ended: up to a second, longer on a busy machine.
noleftovers() { [ -z "$(find "$@" -maxdepth 1 -name '.VARNOK-*' 2>/dev/null)" ]; }
# The system's temporary directory under wine, where the run on a stream keeps its sections.
wintemp=$(echo "${WINEPREFIX:-$HOME/.wine}"/drive_c/users/*/Temp)

# show NAME DIR COMMAND: runs COMMAND in DIR in a terminal of its own until it ends and the
# shell's X is on the screen; leaves the screen in NAME.txt, its colours in NAME.attr, the
# cursor's visibility in NAME.cursor and the exit status in NAME.status. Standard output
# is redirected; standard error is not, as wine gives a program no console when neither
# standard output nor standard error is a terminal.
show() {
    local name=$1 dir=$2 command=$3
    rm -f "$work/$name.status"
    newserver
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s run \
        "cd '$dir' && $command >'$work/$name.stdout'; echo \$? >'$work/$name.status'; printf X; sleep 60"
    waituntil 60 ended "$name"
    capture "$name"
    tmux -L "$sock" kill-server 2>/dev/null
}

capture() {
    tmux -L "$sock" capture-pane -p -t run >"$work/$1.txt"
    tmux -L "$sock" capture-pane -p -e -t run >"$work/$1.attr"
    tmux -L "$sock" display-message -p -t run '#{cursor_flag}' >"$work/$1.cursor"
}

# rowattrs NAME: the colours of each row's non-blank cells. Light grey (PC colour 7) is the
# Windows console's default colour, which wine gives the terminal as its default colour:
# both count as one.
rowattrs() {
    python3 -B - "$src/tests" "$work/$1.attr" <<'PY' | sed 's/fg=37/fg=default/g'
import sys
sys.path.insert(0, sys.argv[1])
from cellattrs import rows_with_attributes
rows = rows_with_attributes(open(sys.argv[2], encoding="utf-8").read())
for number, cells in enumerate(rows[:25], 1):
    seen = []
    for ch, fg, blink in cells:
        attr = "fg=" + fg + (" blink" if blink else "")
        if ch != " " and attr not in seen:
            seen.append(attr)
    print(f"{number}: {' '.join(seen)}")
PY
}

# The plots of the runs: the example pairs and, as a bottom side, the EPS board with a
# track of the top's left out.
mkdir "$work/given"
cp "$src"/examples/board-{fill,nofill}.{ps,eps} "$work/given/"
sed '/^76200 101600 254000 101600 7620 l\r$/d' "$src/examples/board-fill.eps" >"$work/given/bottom-fill.eps"
cp "$src/examples/board-nofill.eps" "$work/given/bottom-nofill.eps"

# compare WHAT ARGS...: the same run on both builds, each in a copy of the plots.
compare() {
    local what=$1
    shift
    local args
    args=$(printf " '%s'" "$@")
    for side in linux windows; do
        rm -rf "$work/$side" && cp -a "$work/given" "$work/$side"
    done
    show linux "$work/linux" "${NO_COLOR_RUN:-} '$linux/VARNOK'$args"
    # The help names the manual as each system has it: VARNOK.TXT on Windows.
    sed -i 's/man VARNOK  the manual/VARNOK.TXT  the manual/' "$work/linux.txt"
    show windows "$work/windows" "${NO_COLOR_RUN:-} wine '$exe'$args"
    check "$what: same exit status ($(cat linux.status))" [ "$(cat windows.status)" = "$(cat linux.status)" ]
    check "$what: same screen" cmp -s windows.txt linux.txt
    check "$what: same colours" cmp -s <(rowattrs windows) <(rowattrs linux)
    check "$what: cursor visible at the end" [ "$(cat windows.cursor)" = 1 ]
    check "$what: nothing on standard output" [ ! -s windows.stdout ]
    check "$what: same files" diff -r "$work/linux" "$work/windows"
    if ! cmp -s windows.txt linux.txt || ! cmp -s <(rowattrs windows) <(rowattrs linux); then
        diff windows.txt linux.txt
        diff <(rowattrs windows) <(rowattrs linux)
    fi
}

compare "example run" board-fill.ps board-nofill.ps board-sorted.ps
check "example run: the sorted plot" cmp -s windows/board-sorted.ps "$src/tests/expected/example-sorted.ps"
check "example run: banner in light blue" grep -qx '1: fg=94' <(rowattrs windows)
check "example run: counts in green" grep -qx '15: fg=32' <(rowattrs windows)
compare "both sides" board-fill.eps board-nofill.eps bottom-fill.eps bottom-nofill.eps sides.eps
check "both sides: a column for each side" grep -qx "Filtering \.\.\. *top *bottom" windows.txt
check "both sides: two counts in a row" grep -qx "   'Lines'    transformed: 13 *12" windows.txt
compare "PNG" --dpi=600 --spread=0.05mm board-fill.ps board-nofill.ps board.png
check "PNG: its row" grep -qx "Output as PNG, 600 dpi, [0-9]* x [0-9]* pixels" windows.txt
compare "help" "/?"
compare "a missing input" board-fill.ps none.ps board-sorted.ps
check "a missing input: in red" grep -qx '11: fg=31' <(rowattrs windows)
NO_COLOR_RUN="NO_COLOR=1" compare "NO_COLOR" board-fill.ps board-nofill.ps board-sorted.ps
# wine gives a program started from a terminal, with all its standard streams on it, a
# console of that process alone, which is the terminal: two names there are too few, as in
# any console, and nothing waits for a key.
rm -rf "$work/two" && mkdir "$work/two" && cp "$src/examples/board-fill.ps" "$src/examples/board-nofill.ps" "$work/two/"
rm -f "$work/two.status"
newserver
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s run \
    "cd '$work/two' && wine '$exe' board-fill.ps board-nofill.ps; echo \$? >'$work/two.status'; printf X; sleep 60"
waituntil 60 ended two
capture two
tmux -L "$sock" kill-server 2>/dev/null
check "two names in wine's console: too few" grep -q 'VARNOK needs three file names, 2 given !' two.txt
check "two names in wine's console: exit status 2" [ "$(cat two.status 2>/dev/null)" = 2 ]
check "two names in wine's console: nothing written" [ ! -e two/board-fill-sorted.ps ]

# The key wait of a console window of VARNOK's own (which wine cannot give VARNOK.exe): it
# lasts until a key is pressed and gives the key.
if [ -n "$probe" ]; then
    rm -f "$work/key.status"
    newserver
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s run \
        "cd '$work' && wine '$probe' >/dev/null; echo \$? >'$work/key.status'; printf X; sleep 60"
    waituntil 60 screen_has 'waiting for a key'
    check "the key wait: waits" [ ! -e "$work/key.status" ]
    tmux -L "$sock" send-keys -t run b
    waituntil 60 ended key
    capture key
    tmux -L "$sock" kill-server 2>/dev/null
    check "the key wait: over with the key pressed" grep -qx 'key 98' key.txt
fi

# A name with a character beyond U+FFFF reaches the console as its surrogate pair, in the
# name's colour: wine's console shows the pair as two replacement marks.
cp "$src/examples/board-fill.ps" "$work/windows/fill-😀.ps"
show emoji "$work/windows" "wine '$exe' 'fill-😀.ps' board-nofill.ps out.ps"
check "a name beyond U+FFFF: its pair on the console" grep -qx 'EAGLE - Postcript - File >fill-��.ps< found' emoji.txt
check "a name beyond U+FFFF: in green" grep -qx '10: fg=32' <(rowattrs emoji)

# Ctrl-C while a pass waits for its output: a FIFO whose reader never reads (under wine a
# FIFO is a pipe, written in place).
"$linux/bench/genplot" "$src/examples/board-fill.ps" 300000 big1.ps big2.ps || exit 1
interrupted() {  # interrupted NAME OUTPUT: Ctrl-C once the first count shows
    local name=$1 output=$2
    rm -f "$work/$name.status"
    newserver
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s run \
        "cd '$work' && wine '$exe' big1.ps big2.ps '$output' >/dev/null; echo \$? >'$work/$name.status'; printf X; sleep 60"
    waituntil 60 screen_has "'Lines'"
    tmux -L "$sock" send-keys -t run C-c
    waituntil 60 ended "$name"
    capture "$name"
    tmux -L "$sock" kill-server 2>/dev/null
    local row
    row=$(grep -n '^X' "$work/$name.txt" | tail -n 1 | cut -d: -f1)
    check "$name: interrupted during a pass" grep -q "'Lines'" "$work/$name.txt"
    check "$name: STATUS_CONTROL_C_EXIT" [ "$(cat "$work/$name.status")" = 58 ]
    check "$name: cursor visible" [ "$(cat "$work/$name.cursor")" = 1 ]
    check "$name: default colours after" grep -qx "$row: fg=default" <(rowattrs "$name")
    check "$name: no file of the run left" waituntil 30 noleftovers "$work" "$wintemp"
}
mkfifo out.fifo
sleep 120 <out.fifo &
interrupted "Ctrl-C" out.fifo
kill %1 2>/dev/null

# Ctrl-C while a regular output is written: the old one stays as it was. A run may be done
# before the Ctrl-C reaches it: then it is tried again, with larger inputs.
for lines in 2000000 4000000 8000000; do
    "$linux/bench/genplot" "$src/examples/board-fill.ps" "$lines" big1.ps big2.ps || exit 1
    printf '%%!PS the old plot' >old.ps
    rm -f "$work/file.status"
    newserver
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s run \
        "cd '$work' && wine '$exe' big1.ps big2.ps old.ps >/dev/null; echo \$? >'$work/file.status'; printf X; sleep 60"
    waituntil 60 screen_has "'Lines'"
    tmux -L "$sock" send-keys -t run C-c
    waituntil 60 [ -e "$work/file.status" ]
    tmux -L "$sock" kill-server 2>/dev/null
    [ "$(cat "$work/file.status")" = 0 ] || break
done
check "Ctrl-C over an old output: STATUS_CONTROL_C_EXIT" [ "$(cat "$work/file.status")" = 58 ]
check "Ctrl-C over an old output: the old output as it was" [ "$(cat old.ps)" = "%!PS the old plot" ]
check "Ctrl-C over an old output: no file of the run left" waituntil 30 noleftovers "$work"

[ "$fail" = 0 ] || { echo "--- last screen"; cat -v windows.attr 2>/dev/null; }
exit $fail
