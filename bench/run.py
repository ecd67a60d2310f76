#!/usr/bin/env python3
"""Times VARNOK against the least a run must do and against cat, on generated plot pairs.

For each pair (1,000,000 and 10,000,000 body lines per input, 1,000,000 lines of 80 to
150 characters, "long", and 1,000,000 lines shaped as a board's, "board": both plots hold
the same lines, the second adds a hole to each pad) it takes, in rounds whose commands run
in a random order:
  A   VARNOK without a terminal, replacing the last run's output
  An  VARNOK writing a new file
  F   the floor: both inputs read whole, a file of the output's bytes copied into a new
      file beside the output, flushed to the disk and renamed over it as VARNOK does
      (bench/copyfloor.cpp)
  C   cat inputfile1 inputfile2 > output, over an existing output of the same size: each
      input read once, an output of both inputs' bytes written (on a board's pair nearly
      twice the output), the old file replaced
  Cn  the same cat to a new file
  A2  A on two cores, A1 A on one core (taskset); F2 F on the same two cores
  E   VARNOK on the pair's EPS twin (the same lines, no "gsave 0 0 SelectPage")
  H   as A, by the build with the Debian package's hardening flags (--hardened), if given
and prints the medians of the per-round ratios A/F, A2/F2, A/C, An/Cn, A2/C, A1/C, E/A
(EPS/PS) and H/A, with the median times and VARNOK's peak resident memory. With --hardened,
H against A once more for each pair over many more runs, for a ratio steady enough to tell 2% apart. VARNOK's output is checked once
to equal the sed and grep pipeline of bench/peer.sh. Last, the example pair against cat
writing both inputs to a file, over many runs; and the print aids on the first pair: a run
without aids (A), with the drill aid (D, which reads only the prolog), and with the mirror
(M, which walks both bodies first for what the board's objects reach), in rounds side by
side; the toner spread on the board-shaped pair: a run without it (A) and with --spread (S),
which walks both bodies first for their narrowest objects, as PostScript and as PDF (P, SP).
Then the drill file on a board-shaped pair of about 1,000,000 lines (parts on the grid,
vias, tracks: a few hole diameters, as a board has): a run without it (A) and with
--drill-file (F), which reads the second plot's holes and both bodies' extents first. The
PDF (P) is timed on the board-shaped pair against the PostScript run (A), both on all cores
and on two (P2, A2), and against the sorted plot piped into ps2pdf (G), with the sizes of the
three files and the peak memory of P and A. The PNG at 1200 dpi (N) is timed on the
board-shaped pair against Ghostscript's pngmono at 1200 dpi on its sorted PostScript (G),
with the peak memory of both and the sizes. The
machine's load average is printed with the figures: ratios taken side by side hold under
load better than times do.
"""
import argparse
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile


def quoted(argv):
    return " ".join("'" + a.replace("'", "'\\''") + "'" for a in argv)


def timed(script, env=None):
    """Wall seconds of a shell snippet, taken around it inside the same shell, so that
    every command is timed alike."""
    stamped = f"s=$EPOCHREALTIME; {{ {script}; }} || exit 1; e=$EPOCHREALTIME; echo \"$s $e\""
    done = subprocess.run(["bash", "-c", stamped], env=env, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        sys.exit(f"bench: failed: {script}")
    start, end = done.stdout.strip().splitlines()[-1].split()
    return float(end.replace(",", ".")) - float(start.replace(",", "."))


def peak_rss_kib(peakrss, argv, env, workdir):
    """Peak resident memory of one run, measured by a small launcher: a process started
    straight from Python would count Python's own pages."""
    report = os.path.join(workdir, "peak-rss")
    subprocess.run([peakrss, report] + argv, env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    return int(open(report).read())


def rounds(runs, commands):
    """Each command's times, one of each per round, the commands of a round in a random
    order, so that a change in the machine's load falls on all of them alike."""
    times = {name: [] for name in commands}
    names = list(commands)
    for _ in range(runs):
        random.shuffle(names)
        for name in names:
            times[name].append(commands[name]())
    return times


def hardening_ratios(opts, generated, env, runs=31):
    """H against A for each pair, many runs each taken in turn: the median and the fastest
    run's ratio (the one that load touches least)."""
    print(f"hardening flags, {runs} runs each in turn: H/A of the median and of the fastest run")
    for label, one, two, out in generated:
        run = lambda varnok: lambda: timed(f"{quoted([varnok, one, two, out])} >/dev/null 2>&1", env)
        times = rounds(runs, {"A": run(opts.varnok), "H": run(opts.hardened)})
        a, h = times["A"], times["H"]
        print(f"{label:>14}  median {statistics.median(h) / statistics.median(a):.3f}"
              f"  fastest {min(h) / min(a):.3f}", flush=True)
        os.remove(out)


def ratio(times, a, b):
    return statistics.median(x / y for x, y in zip(times[a], times[b]))


def load():
    return " ".join(f"{x:.1f}" for x in os.getloadavg())


def makepair(genplot, template, size, flags, one, two):
    if not (os.path.exists(one) and os.path.exists(two)):
        subprocess.run([genplot, template, str(size), one, two] + flags, check=True)


def benchpair(opts, here, work, label, size, flags, plain):
    tag = str(size) + "".join("-" + flag for flag in flags)
    one, two = os.path.join(work, f"one-{tag}.ps"), os.path.join(work, f"two-{tag}.ps")
    eone, etwo = os.path.join(work, f"one-{tag}.eps"), os.path.join(work, f"two-{tag}.eps")
    makepair(opts.genplot, opts.template, size, flags, one, two)
    makepair(opts.genplot, opts.template, size, flags + ["eps"], eone, etwo)
    out, fresh, eout = (os.path.join(work, n) for n in ("sorted.ps", "fresh.ps", "sorted.eps"))
    catout, catfresh = os.path.join(work, "cat.ps"), os.path.join(work, "catfresh.ps")
    floorbytes, floorout = os.path.join(work, "floor-bytes.ps"), os.path.join(work, "floor.ps")

    def run(prefix, target):
        return lambda: timed(f"{prefix} {quoted([opts.varnok, one, two, target])} >/dev/null 2>&1", plain)

    def new(command, target):
        def go():
            if os.path.exists(target):
                os.remove(target)
            return command()
        return go

    cat = lambda target: lambda: timed(f"cat {quoted([one, two])} > {quoted([target])}")
    floor = lambda prefix: lambda: timed(f"{prefix} {quoted([opts.copyfloor, one, two, floorbytes, floorout])}")
    commands = {
        "A": run("", out),
        "An": new(run("", fresh), fresh),
        "F": floor(""),
        "F2": floor(f"taskset -c {opts.two}"),
        "C": cat(catout),
        "Cn": new(cat(catfresh), catfresh),
        "A2": run(f"taskset -c {opts.two}", out),
        "A1": run(f"taskset -c {opts.one}", out),
        "E": lambda: timed(f"{quoted([opts.varnok, eone, etwo, eout])} >/dev/null 2>&1", plain),
    }
    if opts.hardened:
        commands["H"] = lambda: timed(f"{quoted([opts.hardened, one, two, out])} >/dev/null 2>&1", plain)
    commands["A"]()
    shutil.copyfile(out, floorbytes)
    for fn in commands.values():  # brings every file into the page cache, makes the outputs
        fn()
    before = load()
    times = rounds(opts.runs, commands)
    rss = peak_rss_kib(opts.peakrss, [opts.varnok, one, two, out], plain, work) / 1024
    peerout = os.path.join(work, "peer.ps")
    subprocess.run(["bash", os.path.join(here, "peer.sh"), one, two, peerout], check=True)
    if open(out, "rb").read() != open(peerout, "rb").read():
        sys.exit(f"bench: the peer's output differs from VARNOK's at {label} lines")
    med = {name: statistics.median(t) * 1000 for name, t in times.items()}
    print(f"{label:>15} {med['A']:>7.1f} {med['F']:>7.1f} {med['C']:>7.1f} {med['An']:>7.1f} "
          f"{med['Cn']:>7.1f} "
          f"{med['A2']:>7.1f} {med['F2']:>7.1f} {med['A1']:>7.1f} {med['E']:>7.1f} "
          f"{ratio(times, 'A', 'F'):>6.2f} {ratio(times, 'A2', 'F2'):>6.2f} {ratio(times, 'A', 'C'):>6.2f} "
          f"{ratio(times, 'An', 'Cn'):>6.2f} {ratio(times, 'A2', 'C'):>6.2f} "
          f"{ratio(times, 'A1', 'C'):>6.2f} {ratio(times, 'E', 'A'):>6.2f} {rss:>7.1f} "
          + (f"{ratio(times, 'H', 'A'):>6.3f} " if opts.hardened else "") + f"  {before} / {load()}",
          flush=True)
    for path in (out, fresh, eout, catout, catfresh, peerout, floorbytes, floorout):
        if os.path.exists(path):
            os.remove(path)
    return label, one, two, out


def pdfbench(opts, work, plain, label, one, two):
    """The PDF of a pair (P) against the PostScript run (A) and against the sorted plot piped
    through Ghostscript's ps2pdf (G); P and A on two cores too (P2, A2): times, sizes, peak
    memory of each run."""
    pdf, gspdf, ps = (os.path.join(work, n) for n in ("sorted.pdf", "ps2pdf.pdf", "sorted-a.ps"))
    run = lambda prefix, target: lambda: timed(f"{prefix} {quoted([opts.varnok, one, two, target])} >/dev/null 2>&1",
                                               plain)
    pin = f"taskset -c {opts.two}"
    commands = {
        "P": run("", pdf), "A": run("", ps), "P2": run(pin, pdf), "A2": run(pin, ps),
        "G": lambda: timed(f"set -o pipefail; {quoted([opts.varnok, one, two, '-'])} 2>/dev/null | "
                           f"ps2pdf - {quoted([gspdf])}", plain),
    }
    runs = max(3, opts.runs // 3)  # ps2pdf takes seconds a run
    before = load()
    times = rounds(runs, commands)
    rss = {name: peak_rss_kib(opts.peakrss, [opts.varnok, one, two, target], plain, work) / 1024
           for name, target in (("P", pdf), ("A", ps))}
    med = {name: statistics.median(t) * 1000 for name, t in times.items()}
    size, gsize, pssize = (os.path.getsize(p) for p in (pdf, gspdf, ps))
    print(f"PDF of the {label} pair (medians of {runs} rounds, load {before} / {load()}):\n"
          f"  all cores: PDF {med['P']:.0f} ms, PostScript {med['A']:.0f} ms, P/A {ratio(times, 'P', 'A'):.2f}\n"
          f"  two cores: PDF {med['P2']:.0f} ms, PostScript {med['A2']:.0f} ms, P2/A2 {ratio(times, 'P2', 'A2'):.2f}\n"
          f"  VARNOK - | ps2pdf {med['G']:.0f} ms, P/G {ratio(times, 'P', 'G'):.3f}\n"
          f"  PDF {size / 2**20:.1f} MiB: {size / pssize:.2f} of the sorted PostScript's {pssize / 2**20:.1f} MiB, "
          f"{size / gsize:.2f} of ps2pdf's {gsize / 2**20:.1f} MiB\n"
          f"  peak memory: PDF {rss['P']:.1f} MiB, PostScript {rss['A']:.1f} MiB", flush=True)
    for path in (pdf, gspdf, ps):
        if os.path.exists(path):
            os.remove(path)


def pngbench(opts, work, plain, label, one, two):
    """The PNG of a pair at 1200 dpi (N) against Ghostscript's 1-bit PNG of its sorted
    PostScript at the same resolution (G): times, peak memory and sizes."""
    png, gspng, ps = (os.path.join(work, n) for n in ("sorted.png", "gs.png", "sorted-n.ps"))
    subprocess.run([opts.varnok, one, two, ps], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    varnok = [opts.varnok, "--dpi=1200", one, two, png]
    gs = ["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pngmono", "-r1200", "-sOutputFile=" + gspng, ps]
    commands = {"N": lambda: timed(f"{quoted(varnok)} >/dev/null 2>&1", plain),
                "G": lambda: timed(f"{quoted(gs)} >/dev/null 2>&1", plain)}
    runs = max(3, opts.runs // 4)  # Ghostscript takes seconds a run
    before = load()
    times = rounds(runs, commands)
    rss = {"N": peak_rss_kib(opts.peakrss, varnok, plain, work) / 1024,
           "G": peak_rss_kib(opts.peakrss, gs, plain, work) / 1024}
    med = {name: statistics.median(t) * 1000 for name, t in times.items()}

    def pixels(path):
        with open(path, "rb") as f:
            width, height = struct.unpack(">II", f.read(24)[16:24])
        return f"{width} x {height}"
    print(f"PNG at 1200 dpi of the {label} pair (medians of {runs} rounds, load {before} / {load()}):\n"
          f"  VARNOK {med['N']:.0f} ms, gs -sDEVICE=pngmono {med['G']:.0f} ms, G/N {ratio(times, 'G', 'N'):.1f}\n"
          f"  PNG {pixels(png)} pixels (the board) {os.path.getsize(png) / 2**20:.2f} MiB, Ghostscript's "
          f"{pixels(gspng)} (the page) {os.path.getsize(gspng) / 2**20:.2f} MiB\n"
          f"  peak memory: VARNOK {rss['N']:.1f} MiB, Ghostscript {rss['G']:.1f} MiB", flush=True)
    for path in (png, gspng, ps):
        if os.path.exists(path):
            os.remove(path)


def example(opts, here, work, plain):
    """The example pair: start-up and the smallest run against cat writing a file."""
    examples = os.path.join(here, "..", "examples")
    fill, nofill = os.path.join(examples, "board-fill.ps"), os.path.join(examples, "board-nofill.ps")
    tiny, catout = os.path.join(work, "tiny.ps"), os.path.join(work, "cat.ps")
    repeat = 50

    def loop(command):
        return f"for i in $(seq {repeat}); do {command}; done"

    times = rounds(opts.runs, {
        "V": lambda: timed(loop(f"{quoted([opts.varnok, fill, nofill, tiny])} 2>/dev/null"), plain),
        "C": lambda: timed(loop(f"cat {quoted([fill, nofill])} > {quoted([catout])}")),
    })
    v, c = (statistics.median(times[n]) / repeat for n in ("V", "C"))
    print(f"example pair: VARNOK {v*1000:.2f} ms, cat {c*1000:.2f} ms, VARNOK/cat {ratio(times, 'V', 'C'):.2f}")


def aids(opts, generated, plain):
    """A run without aids against the aids on the first pair: the drill aid costs a read of
    the prolog, the mirror (and the negative, the scale) a walk of both bodies."""
    label, one, two, out = generated[0]

    def run(*aid):
        return lambda: timed(f"{quoted([opts.varnok, *aid, one, two, out])} >/dev/null 2>&1", plain)

    commands = {"A": run(), "D": run("--drill-aid"), "M": run("--mirror")}
    for fn in commands.values():
        fn()
    times = rounds(opts.runs, commands)
    med = {name: statistics.median(t) * 1000 for name, t in times.items()}
    print(f"print aids, {label} lines: none {med['A']:.1f} ms, drill aid {med['D']:.1f} ms "
          f"(D/A {ratio(times, 'D', 'A'):.2f}), mirror {med['M']:.1f} ms (M/A {ratio(times, 'M', 'A'):.2f})")
    os.remove(out)


def spread(opts, generated, plain):
    """The toner spread on the board-shaped pair: a run without it (A) against one with it
    (S, which walks both bodies first for their narrowest objects), and the PDF without it
    (P) against the PDF with it (SP, which draws every object through the spread too). The
    spread is out, -0.05 mm: the pair's generated objects run down to a unit wide, which
    any spread in leaves no width."""
    boards = [pair for pair in generated if pair[0].endswith("board")]
    label, one, two, out = (boards or generated)[0]
    pdf = out[:-len(".ps")] + "-spread.pdf"
    spreadarg = "--spread=-0.05mm"

    def run(target, *aid):
        return lambda: timed(f"{quoted([opts.varnok, *aid, one, two, target])} >/dev/null 2>&1", plain)

    commands = {"A": run(out), "S": run(out, spreadarg), "P": run(pdf), "SP": run(pdf, spreadarg)}
    for fn in commands.values():
        fn()
    before = load()
    times = rounds(opts.runs, commands)
    med = {name: statistics.median(t) * 1000 for name, t in times.items()}
    print(f"toner spread, {label} lines (load {before} / {load()}): none {med['A']:.1f} ms, "
          f"{spreadarg} {med['S']:.1f} ms (S/A {ratio(times, 'S', 'A'):.2f}); as PDF: none {med['P']:.1f} ms, "
          f"{spreadarg} {med['SP']:.1f} ms (SP/P {ratio(times, 'SP', 'P'):.2f})", flush=True)
    for path in (out, pdf):
        if os.path.exists(path):
            os.remove(path)


def drillfile(opts, here, work, plain):
    """A run without the drill file (A) against one with it (F) on a board-shaped pair."""
    sys.path.insert(0, os.path.join(here, "..", "tests"))
    import eagleplot
    one, two = os.path.join(work, "board-1M-fill.ps"), os.path.join(work, "board-1M-nofill.ps")
    if not (os.path.exists(one) and os.path.exists(two)):
        fill, nofill = eagleplot.board(11, width=4000000, height=3000000, parts=40000)
        extents = (-3000, -3000, 4003000, 3003000)
        eagleplot.plot(one, fill, extents=extents, page=(0.25, 0.25, 8.0, 10.5))
        eagleplot.plot(two, nofill, extents=extents, page=(0.25, 0.25, 8.0, 10.5))
    out, drl = os.path.join(work, "board-sorted.ps"), os.path.join(work, "board.drl")

    def run(*args):
        return lambda: timed(f"{quoted([opts.varnok, *args, one, two, out])} >/dev/null 2>&1", plain)

    commands = {"A": run(), "F": run("--drill-file=" + drl)}
    for fn in commands.values():
        fn()
    times = rounds(opts.runs, commands)
    med = {name: statistics.median(t) * 1000 for name, t in times.items()}
    lines = sum(1 for _ in open(one, "rb")) + sum(1 for _ in open(two, "rb"))
    hits = sum(1 for line in open(drl, "rb") if line.startswith(b"X"))
    rss = peak_rss_kib(opts.peakrss, [opts.varnok, "--drill-file=" + drl, one, two, out], plain, work) / 1024
    print(f"drill file, board-shaped pair of {lines:,} lines, {hits:,} holes: none {med['A']:.1f} ms, "
          f"drill file {med['F']:.1f} ms (F/A {ratio(times, 'F', 'A'):.2f}), RSS {rss:.1f} MiB")
    for path in (out, drl):
        os.remove(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--varnok", required=True)
    parser.add_argument("--genplot", required=True)
    parser.add_argument("--peakrss", required=True)
    parser.add_argument("--copyfloor", required=True)
    parser.add_argument("--hardened", default=None,
                        help="VARNOK built with dpkg-buildflags' hardening, timed beside --varnok")
    parser.add_argument("--template", default=os.path.join(here, "..", "examples", "board-fill.ps"))
    parser.add_argument("--sizes", type=int, nargs="+", default=[1_000_000, 10_000_000])
    parser.add_argument("--no-long", action="store_true", help="leave out the pair of long lines")
    parser.add_argument("--no-board", action="store_true", help="leave out the board-shaped pair")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--no-pdf", action="store_true", help="leave out the PDF against ps2pdf")
    parser.add_argument("--no-png", action="store_true", help="leave out the PNG against Ghostscript's")
    parser.add_argument("--two", default="0,1", help="the cores of A2 (taskset -c)")
    parser.add_argument("--one", default="0", help="the core of A1 (taskset -c)")
    parser.add_argument("--workdir", default=None)
    opts = parser.parse_args()
    opts.varnok = os.path.abspath(opts.varnok)
    opts.copyfloor = os.path.abspath(opts.copyfloor)
    opts.hardened = os.path.abspath(opts.hardened) if opts.hardened else None
    if shutil.which("taskset") is None:
        sys.exit("bench: taskset is needed (util-linux)")
    work = opts.workdir or tempfile.mkdtemp(prefix="varnok-bench-")
    os.makedirs(work, exist_ok=True)
    plain = dict(os.environ, TERM="dumb")

    print(f"machine: {os.cpu_count()} cores; medians of {opts.runs} rounds (ratios per round); "
          f"times in ms; load average (1, 5, 15 min) before / after each pair")
    print(f"{'lines':>15} {'A':>7} {'F':>7} {'C':>7} {'An':>7} {'Cn':>7} {'A2':>7} {'F2':>7} {'A1':>7} "
          f"{'EPS':>7} {'A/F':>6} {'A2/F2':>6} {'A/C':>6} {'An/Cn':>6} {'A2/C':>6} {'A1/C':>6} {'EPS/PS':>6} {'RSS MiB':>7} "
          + (f"{'H/A':>6} " if opts.hardened else "") + "  load")
    pairs = [(f"{size:,}", size, []) for size in opts.sizes]
    if not opts.no_long:
        pairs.insert(1, ("1,000,000 long", 1_000_000, ["long"]))
    if not opts.no_board:
        pairs.insert(1, ("1,000,000 board", 1_000_000, ["board"]))
    generated = [benchpair(opts, here, work, label, size, flags, plain) for label, size, flags in pairs]
    if shutil.which("ps2pdf") and not opts.no_pdf:
        # The board-shaped pair, whose second plot adds the holes, as a board's PDF is drawn.
        boards = [pair for pair in generated if pair[0].endswith("board")]
        label, one, two, _ = (boards or generated)[0]
        pdfbench(opts, work, plain, label, one, two)
    if shutil.which("gs") and not opts.no_png:
        boards = [pair for pair in generated if pair[0].endswith("board")]
        label, one, two, _ = (boards or generated)[0]
        pngbench(opts, work, plain, label, one, two)
    if opts.hardened:
        hardening_ratios(opts, generated, plain)
    aids(opts, generated, plain)
    spread(opts, generated, plain)
    drillfile(opts, here, work, plain)
    example(opts, here, work, plain)


if __name__ == "__main__":
    main()
