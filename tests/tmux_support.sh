# Sourced by the tests that run VARNOK in tmux, with $tmuxname set: skips when tmux is
# missing, makes a work directory ($work) that goes away at the end with the tmux server
# and any background job, gives every tmux server a socket of its own ($sock, a new one
# from newserver, in a directory of the test's own), counts failed checks in $fail, waits
# for conditions (waituntil) and looks at a session's screen (screen_has).
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed; make deps installs it"; exit 77; }

work=$(mktemp -d)
# The tmux servers' sockets in a directory of the test's own, which goes at the end with
# whatever servers left there. A socket's path has room for about 100 bytes: under a
# longer TMPDIR the directory is made in /tmp.
sockets=$work
[ "${#sockets}" -le 60 ] || sockets=$(mktemp -d /tmp/varnok-tmux.XXXXXX)
export TMUX_TMPDIR=$sockets
# A server being killed may still hold its socket, and a new session there would fail.
servers=0
newserver() { servers=$((servers + 1)); sock=$tmuxname-$servers; }
newserver
trap 'tmux -L "$sock" kill-server 2>/dev/null; kill $(jobs -p) 2>/dev/null; rm -rf "$work" "$sockets"' EXIT

fail=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

# waituntil SECONDS COMMAND...: true as soon as COMMAND is, false once SECONDS have passed
# without it. The limits are generous, as other jobs may load every core.
waituntil() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.05
    done
}

# screen_has PATTERN [SESSION]: whether the screen of the tmux session (run when none is
# given) has a line matching PATTERN.
screen_has() { tmux -L "$sock" capture-pane -p -t "${2:-run}" | grep -q "$1"; }
