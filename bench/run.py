#!/usr/bin/env python3
"""Times VARNOK against the floor and a shell peer on generated plot pairs.

For each size (body lines per input) it generates a pair, and one more of 1,000,000
lines of 80 to 150 characters ("long"), then takes the median wall time of several
runs, taken in turn, of:
  A   VARNOK in plain mode (no terminal)
  B   VARNOK in a real terminal (inside tmux, 80 x 25)
  F   cat reading both inputs four times each into /dev/null (the floor)
  P   the sed and grep pipeline of bench/peer.sh (the peer), whose output must equal A's
  An  VARNOK as A, writing a new file instead of replacing the last run's output
  A2  and F2: A and F on two cores (taskset -c 0,1)
  H   as A, by the build with the Debian package's hardening flags (--hardened), if given
and prints them with the ratios A/F, A2/F2, A/P, B/A, H/A and VARNOK's peak resident memory.
Then, with --hardened, H against A once more at each size over many more runs, for a ratio
steady enough to tell 2% apart. Last, the example pair itself: VARNOK against cat writing
both inputs to a file, over many runs.
"""
import argparse
import itertools
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def stamped(argv):
    """A bash command that runs argv and writes its wall time, taken around it inside the
    same shell, as the last line on standard output: every command is timed alike."""
    quoted = " ".join("'" + a.replace("'", "'\\''") + "'" for a in argv)
    return f"s=$EPOCHREALTIME; {quoted} >/dev/null 2>&1 </dev/null || exit 1; e=$EPOCHREALTIME; echo \"$s $e\""


def seconds(stamp):
    start, end = stamp.split()
    return float(end.replace(",", ".")) - float(start.replace(",", "."))


def timed(argv, env=None):
    """Wall seconds of one run."""
    done = subprocess.run(["bash", "-c", stamped(argv)], env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"bench: {argv[0]} failed")
    return seconds(done.stdout.strip().splitlines()[-1])


def peak_rss_kib(peakrss, argv, env, workdir):
    """Peak resident memory of one run, measured by a small launcher: a process started
    straight from Python would count Python's own pages."""
    report = os.path.join(workdir, "peak-rss")
    subprocess.run([peakrss, report] + argv, env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    return int(open(report).read())


TMUX_RUNS = itertools.count(1)


def in_tmux(varnok, args, workdir):
    """Wall seconds of VARNOK inside a tmux pane of 80 x 25, timed as timed() times. Each
    run has a tmux server and socket of its own: the last one may still be going away."""
    sock = f"varnok-bench-{os.getpid()}-{next(TMUX_RUNS)}"
    stamp = os.path.join(workdir, "tmux-time")
    if os.path.exists(stamp):
        os.remove(stamp)
    quoted = " ".join("'" + a + "'" for a in [varnok] + args)
    script = f"s=$EPOCHREALTIME; {quoted}; e=$EPOCHREALTIME; echo \"$s $e\" > '{stamp}'"
    subprocess.run(["tmux", "-L", sock, "-f", "/dev/null", "new-session", "-d", "-x", "80",
                    "-y", "25", "bash", "-c", script], check=True)
    deadline = time.time() + 600
    while not os.path.exists(stamp) or os.path.getsize(stamp) == 0:
        if time.time() > deadline:
            sys.exit("bench: the run in tmux did not end")
        time.sleep(0.01)
    subprocess.run(["tmux", "-L", sock, "kill-server"], stderr=subprocess.DEVNULL)
    return seconds(open(stamp).read())


def interleaved_times(runs, commands):
    """Every time of each command, taking them in turn run after run, so that a change in
    the machine's load falls on all of them alike."""
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, fn in commands.items():
            times[name].append(fn())
    return times


def interleaved_medians(runs, commands):
    """Median time of each command, taken in turn as interleaved_times takes them."""
    return {name: statistics.median(t) for name, t in interleaved_times(runs, commands).items()}


def hardening_ratios(varnok, hardened, generated, env, runs=31):
    """H against A at each size, many runs each taken in turn: the median and the fastest
    run's ratio (the one that load touches least)."""
    print(f"hardening flags, {runs} runs each in turn: H/A of the median and of the fastest run")
    for label, one, two_, out in generated:
        times = interleaved_times(runs, {
            "A": lambda: timed([varnok, one, two_, out], env=env),
            "H": lambda: timed([hardened, one, two_, out], env=env),
        })
        a, h = times["A"], times["H"]
        print(f"{label:>12}  median {statistics.median(h) / statistics.median(a):.3f}"
              f"  fastest {min(h) / min(a):.3f}", flush=True)
        os.remove(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--varnok", required=True)
    parser.add_argument("--genplot", required=True)
    parser.add_argument("--peakrss", required=True)
    parser.add_argument("--hardened", default=None,
                        help="VARNOK built with dpkg-buildflags' hardening, timed beside --varnok")
    parser.add_argument("--template", default=os.path.join(here, "..", "examples", "board-fill.ps"))
    parser.add_argument("--sizes", type=int, nargs="+", default=[100_000, 1_000_000, 10_000_000])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--workdir", default=None)
    opts = parser.parse_args()
    varnok = os.path.abspath(opts.varnok)
    hardened = os.path.abspath(opts.hardened) if opts.hardened else None
    work = opts.workdir or tempfile.mkdtemp(prefix="varnok-bench-")
    os.makedirs(work, exist_ok=True)
    have_tmux = shutil.which("tmux") is not None
    plain = dict(os.environ, TERM="dumb")

    have_taskset = shutil.which("taskset") is not None
    two = ["taskset", "-c", "0,1"] if have_taskset else []

    print(f"machine: {os.cpu_count()} cores; median of {opts.runs} runs; times in ms")
    print(f"{'lines':>12} {'A':>8} {'An':>8} {'B':>8} {'F':>8} {'P':>8} {'A2':>8} {'F2':>8} "
          f"{'A/F':>6} {'An/F':>6} {'A2/F2':>6} {'A/P':>6} {'B/A':>6} {'RSS MiB':>8}"
          + (f" {'H':>8} {'H/A':>6}" if hardened else ""))
    pairs = [(str(size), size, []) for size in opts.sizes] + [("1000000 long", 1_000_000, ["long"])]
    generated = []
    for label, size, extra in pairs:
        tag = f"{size}{'-long' if extra else ''}"
        one, two_ = os.path.join(work, f"one-{tag}.ps"), os.path.join(work, f"two-{tag}.ps")
        out, peerout = os.path.join(work, "sorted.ps"), os.path.join(work, "peer.ps")
        if not (os.path.exists(one) and os.path.exists(two_)):
            subprocess.run([opts.genplot, opts.template, str(size), one, two_] + extra, check=True)
        generated.append((label, one, two_, out))
        cat = ["cat"] + [one] * 4 + [two_] * 4
        timed(cat)  # bring both into the page cache
        fresh = os.path.join(work, "fresh.ps")

        def new_file():
            if os.path.exists(fresh):
                os.remove(fresh)
            return timed([varnok, one, two_, fresh], env=plain)

        commands = {
            "A": lambda: timed([varnok, one, two_, out], env=plain),
            "An": new_file,
            "F": lambda: timed(cat),
            "P": lambda: timed(["bash", os.path.join(here, "peer.sh"), one, two_, peerout]),
        }
        if have_taskset:
            commands["A2"] = lambda: timed(two + [varnok, one, two_, out], env=plain)
            commands["F2"] = lambda: timed(two + cat)
        if have_tmux:
            commands["B"] = lambda: in_tmux(varnok, [one, two_, out], work)
        if hardened:
            commands["H"] = lambda: timed([hardened, one, two_, out], env=plain)
        medians = interleaved_medians(opts.runs, commands)
        a, f, p = medians["A"], medians["F"], medians["P"]
        b = medians.get("B", float("nan"))
        a2, f2 = medians.get("A2", float("nan")), medians.get("F2", float("nan"))
        rss = peak_rss_kib(opts.peakrss, [varnok, one, two_, out], plain, work) / 1024
        if open(out, "rb").read() != open(peerout, "rb").read():
            sys.exit(f"bench: the peer's output differs from VARNOK's at {label} lines")
        an = medians["An"]
        print(f"{label:>12} {a*1000:>8.1f} {an*1000:>8.1f} {b*1000:>8.1f} {f*1000:>8.1f} {p*1000:>8.1f} "
              f"{a2*1000:>8.1f} {f2*1000:>8.1f} {a/f:>6.2f} {an/f:>6.2f} {a2/f2:>6.2f} {a/p:>6.3f} "
              f"{b/a:>6.2f} {rss:>8.1f}"
              + (f" {medians['H']*1000:>8.1f} {medians['H']/a:>6.3f}" if hardened else ""), flush=True)
        for path in (out, peerout, fresh):
            os.remove(path)

    if hardened:
        hardening_ratios(varnok, hardened, generated, plain)

    # The example pair: start-up and the smallest run against cat writing a file.
    examples = os.path.join(here, "..", "examples")
    fill, nofill = os.path.join(examples, "board-fill.ps"), os.path.join(examples, "board-nofill.ps")
    tiny, catout = os.path.join(work, "tiny.ps"), os.path.join(work, "cat.ps")
    repeat = 50
    def loop(command):
        return ["bash", "-c", f"for i in $(seq {repeat}); do {command}; done", "loop", fill, nofill]
    medians = interleaved_medians(opts.runs, {
        "V": lambda: timed(loop(f"'{varnok}' \"$1\" \"$2\" '{tiny}' 2>/dev/null"), env=plain),
        "C": lambda: timed(loop(f"cat \"$1\" \"$2\" > '{catout}'")),
    })
    v, c = medians["V"] / repeat, medians["C"] / repeat
    print(f"example pair: VARNOK {v*1000:.2f} ms, cat {c*1000:.2f} ms, VARNOK/cat {v/c:.2f}")


if __name__ == "__main__":
    main()
