#!/usr/bin/env bash
# Interrupts VARNOK in a real terminal (tmux) while a pass is under way, by every signal
# that ends it, also while the terminal is paused with Ctrl-S: each time it must end at
# once, the cursor visible again, nothing blinking, the colours the terminal's own, and
# the exit status that of the signal. Ctrl-Z must give the terminal back and fg bring
# the screen back; a resize must leave a readable screen; a plain run that a signal ends
# must leave its screen on standard error. A run in a terminal narrower than 79 columns
# and lower than 10 rows must still write the same file.
#
# signals_test.sh BIN SRC GENPLOT SCENARIO runs one scenario, so that they run side by
# side; signals_test.sh --list names them all.
set -u
scenarios=(sigint sigterm sighup sigquit sigint-ignored sigint-paused sigterm-paused sigint-resized
    ctrl-z resized plain-sigterm plain-sighup reader-gone small-terminal)
if [ "${1:-}" = --list ]; then
    printf '%s\n' "${scenarios[@]}"
    exit 0
fi
bin=$1
src=$2
genplot=$3
scenario=$4
tmuxname=signals-$scenario
source "$src/tests/tmux_support.sh"
cd "$work" || exit 1
"$genplot" "$src/examples/board-fill.ps" 20000 big1.ps big2.ps || exit 1
# The plain screen and the file of a whole run, to compare with.
TERM=dumb "$bin" big1.ps big2.ps ref.ps 2>ref-screen.txt
sed -i 's/>ref\.ps</>out.fifo</' ref-screen.txt

# Runs a command with the terminating signals back at their defaults and no core dumps,
# writes its status as a shell would (128 + signal), then an X to show the colours after it.
cat >wrap.py <<'PY'
import os, resource, signal, subprocess, sys, time
signals = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT)
for s in signals:
    signal.signal(s, signal.SIG_IGN)
# KEEP_SIGINT_IGNORED=1: the child starts with SIGINT ignored, as under nohup.
restored = signals[1:] if os.environ.get("KEEP_SIGINT_IGNORED") else signals
def child_setup():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    for s in restored:
        signal.signal(s, signal.SIG_DFL)
child = subprocess.Popen(sys.argv[2:], preexec_fn=child_setup)
open("pid", "w").write(str(child.pid))
rc = child.wait()
open(sys.argv[1], "w").write(str(128 - rc if rc < 0 else rc))
sys.stdout.write("X")
sys.stdout.flush()
# The pane stays for its screen to be read, until tmux goes away: its hangup ends this
# wrapper, and so does a parent gone without one (at most a minute).
signal.signal(signal.SIGHUP, signal.SIG_DFL)
signal.signal(signal.SIGTERM, signal.SIG_DFL)
parent = os.getppid()
for _ in range(600):
    if os.getppid() != parent:
        break
    time.sleep(0.1)
PY

# The output's reader: reader.py FIFO COPY RATE GO copies what comes through FIFO to
# COPY, RATE bytes a second (0: as fast as it comes), once the file GO exists; it ends
# when the file "done" exists and nothing more comes. It holds the FIFO open for writing
# too, so that it never sees an end of file while the run writes.
cat >reader.py <<'PY'
import os, select, sys, time
fifo, copy, rate, go = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
fd = os.open(fifo, os.O_RDWR)
open("reader-ready", "w").close()
with open(copy, "wb") as out:
    while True:
        if not os.path.exists(go):
            time.sleep(0.02)
            continue
        ready, _, _ = select.select([fd], [], [], 0.2)
        if not ready:
            if os.path.exists("done"):
                break
            continue
        out.write(os.read(fd, max(rate // 50, 1) if rate else 1 << 16))
        if rate:
            time.sleep(0.02)
PY

waitfor() { waituntil 60 screen_has "$1"; }

startreader() {  # startreader RATE GO: a reader in the background ($reader), the FIFO ready
    rm -f out.fifo copy.ps reader-ready go done
    mkfifo out.fifo
    python3 reader.py out.fifo copy.ps "$1" "$2" &
    reader=$!
    for _ in $(seq 100); do [ -e reader-ready ] && break; sleep 0.02; done
}
stopreader() { kill "$reader" 2>/dev/null; wait "$reader" 2>/dev/null; }

startrun() {  # startrun WIDTH HEIGHT [ENV]: VARNOK in a new tmux server, through wrap.py
    rm -f status pid
    newserver
    tmux -L "$sock" -f /dev/null new-session -d -x "$1" -y "$2" -s run \
        "${3:-} python3 wrap.py status '$bin' big1.ps big2.ps out.fifo"
}

# The terminal after the run: cursor visible, nothing blinking, default colours after it.
checkrestored() {  # checkrestored NAME
    tmux -L "$sock" capture-pane -p -e -t run >attributes.txt
    local cursor row blinking
    cursor=$(tmux -L "$sock" display-message -p -t run '#{cursor_flag}')
    row=$(grep -n 'X' attributes.txt | tail -n 1 | cut -d: -f1)
    blinking=$(python3 -B -c "import sys; sys.path.insert(0, '$src/tests'); import cellattrs
print(sum(blink for row in cellattrs.rows_with_attributes(open('attributes.txt').read())
          for ch, fg, blink in row if ch != ' '))")
    check "$1: cursor visible" [ "$cursor" = 1 ]
    check "$1: nothing blinks" [ "$blinking" = 0 ]
    check "$1: default colours after" [ "$(python3 "$src/tests/cellattrs.py" attributes.txt "$row")" = "fg=default" ]
}

# Milliseconds from now until the file status exists (at most 3000).
untilstatus() {
    local start=$(date +%s%N)
    for _ in $(seq 300); do [ -e status ] && break; sleep 0.01; done
    echo $((($(date +%s%N) - start) / 1000000))
}

# How many rows of a capture are no row of the whole run's screen (counts aside), cut off
# or wrapped at 50 columns; the terminal's echo of a ^C is its own.
readable() {  # readable CAPTURE
    python3 - "$1" <<'PY'
import re, sys
count = lambda r: re.sub(r"transformed: \d+", "transformed: N", r.rstrip())
rows = open("ref-screen.txt").read().split("\n")
pieces = {count(r[i:i + 50]) for r in rows for i in (0, 50)}
print(sum(1 for r in open(sys.argv[1]).read().split("\n")
          if r.strip() and r.rstrip() not in ("X", "^C") and count(r) not in pieces))
PY
}
# The screen now, in resized.txt, and whether each of its rows is readable.
readablenow() {
    tmux -L "$sock" capture-pane -p -t run >resized.txt
    [ "$(readable resized.txt)" = 0 ]
}

interrupt() {  # interrupt NAME HOW EXPECTED-STATUS [paused|resized] [ENV]
    local name=$1 how=$2 expected=$3 mode=${4:-} env=${5:-}
    # A reader that never reads blocks the pass once the pipe is full, mid-pass; with the
    # terminal paused, a slow one keeps the run drawing its counts until a frame blocks.
    if [ "$mode" = paused ]; then startreader 200000 .; else startreader 0 never; fi
    startrun 80 25 "$env"
    waitfor "'Lines'"
    check "$name: interrupted during a pass" screen_has "'Lines'"
    if [ "$mode" = paused ]; then
        tmux -L "$sock" send-keys -t run C-s
        sleep 0.3
    elif [ "$mode" = resized ]; then
        # Once the walk is done and the run waits for the reader, as it is on a fast machine;
        # the run adopts the new size while it waits, and the terminal's own echo of the ^C
        # to come then stays on the screen, as it does after any program.
        waitfor "$(grep "'Holes'" ref-screen.txt)"
        tmux -L "$sock" resize-window -t run -x 50 -y 12
        waituntil 30 readablenow
    fi
    local start=$(date +%s%N)
    if [ "$how" = INT ]; then
        tmux -L "$sock" send-keys -t run C-c
    elif [ "$how" = INT-IGNORED ]; then
        tmux -L "$sock" send-keys -t run C-c
        sleep 0.3
        check "$name: still running" [ ! -e status ]
        kill -TERM "$(cat pid)"
    else
        kill -"$how" "$(cat pid)"
    fi
    local took=$(untilstatus)
    [ "$mode" = paused ] && check "$name: ended within 500 ms (took $took ms)" [ "$took" -lt 500 ]
    tmux -L "$sock" send-keys -t run C-q
    # Until the wrapper's X after the run is on the screen: all of the run's output is there.
    waitfor X
    check "$name: exit status $expected" [ "$(cat status 2>/dev/null)" = "$expected" ]
    checkrestored "$name"
    [ "$mode" = resized ] && check "$name: every row readable" waituntil 30 readablenow
    tmux -L "$sock" kill-server 2>/dev/null
    stopreader
}

# Ctrl-Z in an interactive shell: the shell's lines after it in the terminal's own
# colours and the cursor visible; fg draws the screen again and the run goes on to the
# whole file.
ctrlz() {
    startreader 0 go
    newserver
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s run "bash --norc --noprofile -i"
    tmux -L "$sock" send-keys -t run "'$bin' big1.ps big2.ps out.fifo" Enter
    # Until the last count is whole: the walk is done and the run waits for the reader, so
    # that the screen stays as it is (a slow machine is still counting when 'Lines' shows).
    waitfor "$(grep "'Holes'" ref-screen.txt)"
    tmux -L "$sock" capture-pane -p -t run | head -n 14 >before.txt
    tmux -L "$sock" send-keys -t run C-z
    waitfor Stopped
    tmux -L "$sock" capture-pane -p -e -t run >attributes.txt
    cursor=$(tmux -L "$sock" display-message -p -t run '#{cursor_flag}')
    row=$(grep -n 'Stopped' attributes.txt | tail -n 1 | cut -d: -f1)
    check "Ctrl-Z: cursor visible" [ "$cursor" = 1 ]
    check "Ctrl-Z: shell in default colours" [ "$(python3 "$src/tests/cellattrs.py" attributes.txt "$row")" = "fg=default" ]
    tmux -L "$sock" send-keys -t run fg Enter
    for _ in $(seq 100); do
        ! screen_has Stopped && cmp -s before.txt <(tmux -L "$sock" capture-pane -p -t run | head -n 14) && break
        sleep 0.05
    done
    check "fg: the screen drawn again" cmp -s before.txt <(tmux -L "$sock" capture-pane -p -t run | head -n 14)
    touch go
    waitfor "Total lines transformed"
    tmux -L "$sock" send-keys -t run "echo \$? >status" Enter
    for _ in $(seq 100); do [ -s status ] && break; sleep 0.05; done
    touch done
    wait "$reader"
    check "fg: the run finished (status 0)" [ "$(cat status 2>/dev/null)" = 0 ]
    check "fg: the whole file" cmp -s copy.ps ref.ps
    tmux -L "$sock" kill-server 2>/dev/null
}

# A resize during the run, first while a pass waits for its reader, then on to the end:
# the screen readable at once and at the end.
resizedrun() {
    startreader 0 go
    startrun 80 25
    waitfor "'Lines'"
    tmux -L "$sock" resize-window -t run -x 50 -y 12
    check "resized: every row readable while the run waits" waituntil 30 readablenow
    touch go
    waitfor X
    check "resized: exit status 0" [ "$(cat status 2>/dev/null)" = 0 ]
    check "resized: every row readable at the end" waituntil 30 readablenow
    check "resized: done shown" grep -q "Succesfully done" resized.txt
    tmux -L "$sock" kill-server 2>/dev/null
    touch done
    stopreader
}

# Whether a thread of process $1 is held up writing to a pipe: the run waits for its
# reader, which never reads.
waitsforreader() { grep -qs pipe_write /proc/"$1"/task/*/wchan; }

# A plain run (no terminal) that a signal ends: its screen so far on standard error.
# (A background job of a script starts with SIGINT and SIGQUIT ignored.)
plainrun() {  # plainrun HOW EXPECTED-STATUS
    local how=$1 expected=$2
    startreader 0 never
    TERM=dumb "$bin" big1.ps big2.ps out.fifo 2>stderr.txt &
    run=$!
    check "plain, SIG$how: the run waits for its reader" waituntil 60 waitsforreader "$run"
    kill -"$how" "$run"
    { wait "$run"; } 2>/dev/null
    status=$?
    check "plain, SIG$how: exit status $expected" [ "$status" = "$expected" ]
    check "plain, SIG$how: screen so far on standard error" \
        [ "$(head -n 13 stderr.txt)" = "$(head -n 13 ref-screen.txt)" ]
    check "plain, SIG$how: the first count last" \
        grep -qxE "   'Lines'    transformed: [0-9]+" <(sed -n '14,$p' stderr.txt)
    stopreader
}

# The output's reader goes away during a pass: a failure like any other, shown in red,
# and nothing is left blinking.
readergone() {
    rm -f status pid out.fifo
    mkfifo out.fifo
    (head -c 100000 <out.fifo >/dev/null) &
    startrun 80 25
    waitfor X
    check "reader gone: exit status 1" [ "$(cat status 2>/dev/null)" = 1 ]
    check "reader gone: said so" screen_has "Cannot write >out.fifo< !"
    checkrestored "reader gone"
    tmux -L "$sock" kill-server 2>/dev/null
}

# A small terminal: the screen wraps and scrolls, the file is the same.
smallterminal() {
    cp "$src/examples/board-fill.ps" "$src/examples/board-nofill.ps" .
    rm -f status
    newserver
    tmux -L "$sock" -f /dev/null new-session -d -x 60 -y 8 -s run \
        "python3 wrap.py status '$bin' board-fill.ps board-nofill.ps board-sorted.ps"
    waitfor X
    shown=$(tmux -L "$sock" capture-pane -p -t run | tr -d '\n')
    check "small terminal: exit status 0" [ "$(cat status)" = 0 ]
    check "small terminal: same sorted file" cmp -s board-sorted.ps "$src/tests/expected/example-sorted.ps"
    check "small terminal: total shown" grep -q "Total lines transformed: 145" <<<"$shown"
}

case $scenario in
    sigint) interrupt SIGINT INT 130 ;;
    sigterm) interrupt SIGTERM TERM 143 ;;
    sighup) interrupt SIGHUP HUP 129 ;;
    sigquit) interrupt SIGQUIT QUIT 131 ;;
    sigint-ignored) interrupt "SIGINT ignored on start" INT-IGNORED 143 "" KEEP_SIGINT_IGNORED=1 ;;
    sigint-paused) interrupt "SIGINT, terminal paused" INT 130 paused ;;
    sigterm-paused) interrupt "SIGTERM, terminal paused" TERM 143 paused ;;
    sigint-resized) interrupt "SIGINT after a resize" INT 130 resized ;;
    ctrl-z) ctrlz ;;
    resized) resizedrun ;;
    plain-sigterm) plainrun TERM 143 ;;
    plain-sighup) plainrun HUP 129 ;;
    reader-gone) readergone ;;
    small-terminal) smallterminal ;;
    *) echo "no scenario $scenario"; exit 2 ;;
esac
[ "$fail" = 0 ] || [ ! -e attributes.txt ] || cat -v attributes.txt
exit $fail
