#!/usr/bin/env bash
# Interrupts VARNOK in a real terminal (tmux) while a pass is under way, with Ctrl-C,
# SIGTERM and SIGHUP: each time the cursor must be visible again, the colours the
# terminal's own, and the exit status that of the signal. A run in a terminal narrower
# than 79 columns and lower than 10 rows must still write the same file.
set -u
bin=$1
src=$2
genplot=$3
tmuxname=signals
source "$src/tests/tmux_support.sh"
cd "$work" || exit 1
"$genplot" "$src/examples/board-fill.ps" 20000 big1.ps big2.ps || exit 1

# Runs a command with the terminating signals back at their defaults, writes its status
# as a shell would (128 + signal), then an X to show the colours after it.
cat >wrap.py <<'PY'
import signal, subprocess, sys, time
import os
signals = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
for s in signals:
    signal.signal(s, signal.SIG_IGN)
# KEEP_SIGINT_IGNORED=1: the child starts with SIGINT ignored, as under nohup.
restored = signals[1:] if os.environ.get("KEEP_SIGINT_IGNORED") else signals
child = subprocess.Popen(sys.argv[2:], preexec_fn=lambda: [signal.signal(s, signal.SIG_DFL) for s in restored])
open("pid", "w").write(str(child.pid))
rc = child.wait()
open(sys.argv[1], "w").write(str(128 - rc if rc < 0 else rc))
sys.stdout.write("X")
sys.stdout.flush()
time.sleep(60)
PY

screen_has() { tmux -L "$sock" capture-pane -p -t run | grep -q "$1"; }

interrupt() {  # interrupt NAME HOW EXPECTED-STATUS [ENV]
    local name=$1 how=$2 expected=$3 env=${4:-}
    rm -f status pid out.fifo
    mkfifo out.fifo
    # A reader that never reads: the pass blocks once the pipe is full, mid-pass.
    sleep 120 <out.fifo &
    local reader=$!
    newserver
    tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s run \
        "$env python3 wrap.py status '$bin' big1.ps big2.ps out.fifo"
    for _ in $(seq 200); do screen_has "'Lines'" && break; sleep 0.05; done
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
    # Until the wrapper's X after the run is on the screen: all of the run's output is there.
    for _ in $(seq 200); do screen_has X && break; sleep 0.05; done
    tmux -L "$sock" capture-pane -p -e -t run >attributes.txt
    local cursor row
    cursor=$(tmux -L "$sock" display-message -p -t run '#{cursor_flag}')
    row=$(grep -n 'X' attributes.txt | tail -n 1 | cut -d: -f1)
    check "$name: interrupted during a pass" grep -q "'Lines'" attributes.txt
    check "$name: exit status $expected" [ "$(cat status 2>/dev/null)" = "$expected" ]
    check "$name: cursor visible" [ "$cursor" = 1 ]
    check "$name: default colours after" [ "$(python3 "$src/tests/cellattrs.py" attributes.txt "$row")" = "fg=default" ]
    tmux -L "$sock" kill-server 2>/dev/null
    kill "$reader" 2>/dev/null
    wait "$reader" 2>/dev/null
}

interrupt SIGINT INT 130
interrupt SIGTERM TERM 143
interrupt SIGHUP HUP 129
interrupt "SIGINT ignored on start" INT-IGNORED 143 KEEP_SIGINT_IGNORED=1

# The output's reader goes away during a pass: a failure like any other, shown in red,
# and nothing is left blinking.
rm -f status pid out.fifo
mkfifo out.fifo
(head -c 100000 <out.fifo >/dev/null) &
newserver
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s run \
    "python3 wrap.py status '$bin' big1.ps big2.ps out.fifo"
for _ in $(seq 200); do screen_has X && break; sleep 0.05; done
tmux -L "$sock" capture-pane -p -e -t run >attributes.txt
cursor=$(tmux -L "$sock" display-message -p -t run '#{cursor_flag}')
blinking=$(for row in $(seq 25); do python3 "$src/tests/cellattrs.py" attributes.txt "$row"; done | grep -c blink)
check "reader gone: exit status 1" [ "$(cat status 2>/dev/null)" = 1 ]
check "reader gone: said so" screen_has "Cannot write >out.fifo< !"
check "reader gone: nothing blinks" [ "$blinking" = 0 ]
check "reader gone: cursor visible" [ "$cursor" = 1 ]
tmux -L "$sock" kill-server 2>/dev/null

# A small terminal: the screen wraps and scrolls, the file is the same.
cp "$src/examples/board-fill.ps" "$src/examples/board-nofill.ps" .
rm -f status
newserver
tmux -L "$sock" -f /dev/null new-session -d -x 60 -y 8 -s run \
    "python3 wrap.py status '$bin' board-fill.ps board-nofill.ps board-sorted.ps"
for _ in $(seq 200); do screen_has X && break; sleep 0.05; done
shown=$(tmux -L "$sock" capture-pane -p -t run | tr -d '\n')
check "small terminal: exit status 0" [ "$(cat status)" = 0 ]
check "small terminal: same sorted file" cmp -s board-sorted.ps "$src/tests/expected/example-sorted.ps"
check "small terminal: total shown" grep -q "Total lines transformed: 104" <<<"$shown"
[ "$fail" = 0 ] || cat -v attributes.txt
exit $fail
