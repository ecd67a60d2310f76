#!/usr/bin/env bash
# Runs VARNOK in a real terminal (tmux, 80 x 25) with standard output redirected: the
# screen it leaves must equal the plain-mode screen, in its colours, with the cursor
# visible and the default colours back afterwards; NO_COLOR set but empty changes
# nothing. With standard error redirected the terminal is left as it was and the plain
# screen goes to standard error.
#
# terminal_test.sh BIN SRC SCENARIO runs one scenario, so that they run side by side;
# terminal_test.sh --list names them all.
set -u
scenarios=(colours help-colours no-colour logged names)
if [ "${1:-}" = --list ]; then
    printf '%s\n' "${scenarios[@]}"
    exit 0
fi
bin=$1
src=$2
scenario=$3
tmuxname=terminal-$scenario
source "$src/tests/tmux_support.sh"
cp "$src"/examples/board-fill.ps "$src"/examples/board-nofill.ps "$work"/
cd "$work" || exit 1

# The run in colour, with NO_COLOR set but empty.
colours() {
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s run \
        "NO_COLOR= '$bin' board-fill.ps board-nofill.ps board-sorted.ps >stdout.txt; echo \$? >status; printf X; sleep 60"
    # Until the shell's X after the run is on the screen: all of the run's output is there.
    waituntil 60 screen_has '^X' run
    tmux -L "$sock" capture-pane -p -t run >screen.txt
    tmux -L "$sock" capture-pane -p -e -t run >attributes.txt
    cursor=$(tmux -L "$sock" display-message -p -t run '#{cursor_flag}')

    # The plain screen: rows without trailing blank rows, the X of the shell after them.
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' screen.txt | sed '$ s/X$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >shown.txt
    check "exit status 0" [ "$(cat status)" = 0 ]
    check "screen equals the plain-mode screen" cmp -s shown.txt "$src/tests/expected/example-screen.txt"
    check "sorted file as expected" cmp -s board-sorted.ps "$src/tests/expected/example-sorted.ps"
    check "nothing on standard output" [ ! -s stdout.txt ]
    check "cursor visible at the end" [ "$cursor" = 1 ]

    # The attributes of rows 1 to 23, read at once.
    local attrs
    mapfile -t attrs < <(python3 "$src/tests/cellattrs.py" attributes.txt $(seq 23))
    for n in 1 2 3 4 5 6 7 8; do
        check "banner row $n in light blue" [ "${attrs[n - 1]:-}" = "fg=94" ]
    done
    for n in 9 10 11 12 13 14 15 16 17 18 19 20 21 22; do
        check "row $n in green, not blinking" [ "${attrs[n - 1]:-}" = "fg=32" ]
    done
    check "default colours after the run" [ "${attrs[22]:-}" = "fg=default" ]
}

# A usage error: its message in red, and the help below it in the terminal's own text
# colour (light grey would be faint on a light terminal), not grey's SGR 37.
helpcolours() {
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 40 -s help \
        "'$bin' board-fill.ps; echo \$? >status; printf X; sleep 60"
    waituntil 60 screen_has '^X' help
    tmux -L "$sock" capture-pane -p -t help >screen.txt
    tmux -L "$sock" capture-pane -p -e -t help >attributes.txt
    local attrs
    mapfile -t attrs < <(python3 "$src/tests/cellattrs.py" attributes.txt $(seq 40))
    check "usage error: exit status 2" [ "$(cat status)" = 2 ]
    check "usage error: the message in red" [ "${attrs[8]:-}" = "fg=31" ]
    check "usage error: the help's rows there" grep -q "^Syntax: VARNOK" screen.txt
    for n in $(seq 10 40); do
        [ -z "${attrs[n - 1]}" ] || check "help row $n in the default colour" [ "${attrs[n - 1]}" = "fg=default" ]
    done
}

# NO_COLOR: the same screen, without a single colour.
nocolour() {
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s plain \
        "NO_COLOR=1 '$bin' board-fill.ps board-nofill.ps board-sorted.ps; echo \$? >status; printf X; sleep 60"
    waituntil 60 screen_has '^X' plain
    tmux -L "$sock" capture-pane -p -t plain | sed '/^X$/d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >nocolour.txt
    tmux -L "$sock" capture-pane -p -e -t plain >nocolour-attributes.txt
    check "NO_COLOR: same screen" cmp -s nocolour.txt "$src/tests/expected/example-screen.txt"
    check "NO_COLOR: no colour sent" bash -c "! grep -q \$'\\e\\[' nocolour-attributes.txt"
}

# Standard error to a file, as in a log: the terminal untouched, the plain screen there.
logged() {
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s logged \
        "printf 'before the run'; '$bin' board-fill.ps board-nofill.ps board-sorted.ps >log.txt 2>&1; echo \$? >status; printf X; sleep 60"
    waituntil 60 screen_has 'X$' logged
    check "standard error redirected: exit status 0" [ "$(cat status)" = 0 ]
    check "standard error redirected: terminal untouched" \
        [ "$(tmux -L "$sock" capture-pane -p -t logged | sed '/^$/d')" = "before the runX" ]
    check "standard error redirected: the plain screen in the log" cmp -s log.txt "$src/tests/expected/example-screen.txt"
    check "standard error redirected: sorted file as expected" cmp -s board-sorted.ps "$src/tests/expected/example-sorted.ps"
}

# Names with wide characters (one that wraps at the screen's edge) and a combining mark:
# every row in the terminal as in the plain screen.
names() {
    wide=$(printf '\xe7\x94\xb5\xe8\xb7\xaf\xe6\x9d\xbf%.0s' 1 2 3 4 5 6 7)-fill.ps
    marked=$(printf 'cafe\xcc\x81')-nofill.ps
    cp board-fill.ps "$wide"
    cp board-nofill.ps "$marked"
    TERM=dumb "$bin" "$wide" "$marked" names.ps 2>names-plain.txt
    tmux -u -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s names \
        "'$bin' '$wide' '$marked' names.ps >/dev/null; echo \$? >status; printf X; sleep 60"
    waituntil 60 screen_has '^X' names
    tmux -L "$sock" capture-pane -p -t names | sed 's/ *$//' | sed '/^X$/d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >names.txt
    check "wide and combining names: exit status 0" [ "$(cat status)" = 0 ]
    check "wide and combining names: terminal rows as the plain screen's" cmp -s names.txt names-plain.txt
}

case $scenario in
    colours) colours ;;
    help-colours) helpcolours ;;
    no-colour) nocolour ;;
    logged) logged ;;
    names) names ;;
    *) echo "no scenario $scenario"; exit 2 ;;
esac
if [ "$fail" != 0 ]; then
    [ ! -e screen.txt ] || { echo "--- screen"; cat screen.txt; echo "--- attributes"; cat -v attributes.txt; }
fi
exit $fail
