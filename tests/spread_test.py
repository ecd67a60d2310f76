#!/usr/bin/env python3
"""The toner spread compensated, measured in pixels: the EPS example pair and a
board-shaped PS plot (hairline outline, a fine track, pads, an octagon, a square and SMD
bars with their drills) sorted with --spread=D for D = 0, +0.05 mm and -0.03 mm, plain and
negative, as PostScript and as PDF, and rendered by Ghostscript at 1200 dpi with
anti-aliasing: the width across a long straight track, a pad's and a hole's diameter and a
bar's sides (one turned), each within a pixel (0.021 mm) of its drawn size less 2D (the
copper under the negative and the holes, white in the toner, 2D more). The width is the
sum of the pixels' cover across the shape, so that the renderer's rounding of its edges to
pixels counts a fraction of a pixel, not one on either side. A spread of 0 writes what a
run without it writes.

    spread_test.py VARNOK SOURCE-DIR
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import eagleplot  # noqa: E402
from pgm import readpgm  # noqa: E402

BIN, SRC = os.path.abspath(sys.argv[1]), sys.argv[2]
if shutil.which("gs") is None:
    print("SKIP: Ghostscript (gs) is not installed; make deps installs it")
    sys.exit(77)

DPI = 1200
PT = 0.072 / 254  # points per plot unit
PIXEL = 25.4 / DPI * 10000  # plot units per pixel (0.021 mm)
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


# What is measured: a name, the point the measure crosses (plot units), the axis it runs
# along, the shape's drawn size, how far out from the point the shape and the paper round
# it reach alone (the window summed), and for a pad the drill in it. kind: "copper" (drawn
# 2D less), "hole" (2D more).
class Measure:
    def __init__(self, name, at, axis, size, reach, kind="copper", drill=0):
        self.name, self.at, self.axis, self.size, self.reach = name, at, axis, size, reach
        self.kind, self.drill = kind, drill


# The EPS example: the track across the board's middle, the round pad over its drill and
# that drill, the upright bar right of the track's end and the turned one below it.
EXAMPLE = [
    Measure("track", (300000, 203200), "y", 7620, 8000),
    Measure("pad", (254000, 254000), "y", 22860, 16000, drill=8890),
    Measure("hole", (254000, 254000), "y", 8890, 7900, "hole"),
    Measure("bar's height", (390000, 203200), "y", 25400, 17000),
    Measure("turned bar's width", (381000, 145000), "x", 15240, 12000),
]

# A board of 40 mm by 30 mm in EAGLE's plots' form, on one page.
BOARD_LAYOUT = dict(box=(0, 0, 162, 126), extents=(0, 0, 400000, 300000), page=(0.25, 0.25, 2.0, 1.5))
BOARD_FIRST = ["0 0 400000 0 0 l", "400000 0 400000 300000 0 l", "400000 300000 0 300000 0 l",
               "0 300000 0 0 0 l",  # the outline, in hairlines as EAGLE draws its dimension layer
               "20000 200000 380000 200000 2540 l",  # a 10 mil track
               "100000 80000 16000 p", "200000 80000 16000 p", "340000 80000 16000 p",
               "100000 80000 100000 150000 3048 l", "150000 120000 20000 2032 c",
               "250000 150000 20000 4064 0 135 1 a",
               "280000 60000 295000 100000 0.0 b", "300000 250000 340000 265000 30.0 b"]
BOARD_SECOND = ["100000 80000 16000 p", "100000 80000 8000 h", "200000 80000 16000 16000 0.0 o",
                "200000 80000 8000 h", "340000 80000 16000 s", "340000 80000 9000 h"]
BOARD = [
    Measure("track", (200000, 200000), "y", 2540, 6000),
    Measure("pad", (100000, 80000), "x", 16000, 12000, drill=8000),
    Measure("hole", (100000, 80000), "x", 8000, 5500, "hole"),
    Measure("octagon", (200000, 80000), "y", 16000, 12000, drill=8000),
    Measure("square", (340000, 80000), "x", 16000, 12000, drill=9000),
    Measure("bar's width", (287500, 70000), "x", 15000, 12000),
]


def boundingbox(path):
    for line in open(path, "rb"):
        if line.startswith(b"%%BoundingBox:"):
            return [float(v) for v in line.split()[1:5]]
    return None


def render(path, box):
    """The picture of a sorted plot (its page the box given) or its PDF, anti-aliased."""
    out = path + ".pgm"
    size = ["-dDEVICEWIDTHPOINTS=%g" % (box[2] - box[0]), "-dDEVICEHEIGHTPOINTS=%g" % (box[3] - box[1]),
            "-dFIXEDMEDIA"]
    if path.endswith(".eps"):
        size = ["-dEPSCrop"]
    r = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r%d" % DPI,
                        "-dGraphicsAlphaBits=4"] + size + ["-sOutputFile=" + out, path], capture_output=True, text=True)
    if r.returncode != 0 or (r.stdout + r.stderr).strip():
        fail("Ghostscript on %s: %s" % (os.path.basename(path), (r.stdout + r.stderr).strip()[:300]))
        return None
    picture = readpgm(out) + (box,)
    os.remove(out)
    return picture


def cover(picture, place, m, reach, copper):
    """How many pixels of copper (or of what is not copper) lie across the point within
    reach units either side, each pixel by the share of it covered."""
    width, height, px, _ = picture
    x, y = place(picture, *m.at)
    k = DPI / 72 * PT  # pixels per plot unit
    if m.axis == "y":
        col = int(x)
        cells = [px[row * width + col] for row in range(int(y - reach * k), int(y + reach * k) + 1)]
    else:
        row = int(y)
        cells = px[row * width + int(x - reach * k):row * width + int(x + reach * k) + 1]
    black = sum((255 - v) / 255 for v in cells)
    return black if copper else len(cells) - black


def measured(picture, place, m, negative):
    """The shape's size in plot units: a track's or bar's copper across it, a hole's paper
    within its pad, a pad's copper and its drill's paper."""
    copper = not negative  # the copper is black, or white under the negative
    if m.kind == "hole":
        return cover(picture, place, m, m.reach, not copper) / (DPI / 72 * PT)
    size = cover(picture, place, m, m.reach, copper)
    if m.drill:
        size += cover(picture, place, Measure("", m.at, m.axis, 0, 0), (m.drill + m.size) / 4, not copper)
    return size / (DPI / 72 * PT)


def sortcase(work, one, two, suffix, box, place, measures, spread, negative, pdf):
    args = ["--spread=%gmm" % spread] + (["--negative"] if negative else [])
    name = "%s%s %s" % ("".join(c for c in "".join(args) if c.isalnum()), "pdf" if pdf else "", suffix)
    out = os.path.join(work, "sorted-%s%s" % (name.replace(" ", "-"), ".pdf" if pdf else suffix))
    r = subprocess.run([BIN] + args + [one, two, out], env=dict(os.environ, TERM="dumb"), capture_output=True,
                       stdin=subprocess.DEVNULL, timeout=300)
    case = "%s, %s%s" % (os.path.basename(one), " ".join(args), " as PDF" if pdf else "")
    if r.returncode != 0:
        fail("%s: exit status %d: %s" % (case, r.returncode, r.stderr.decode(errors="replace")[-300:]))
        return
    if suffix == ".eps":  # the negative's black grows the box, the PDF's page with it
        eps = out[:-4] + "-box.eps"
        subprocess.run([BIN] + args + [one, two, eps], env=dict(os.environ, TERM="dumb"), capture_output=True,
                       stdin=subprocess.DEVNULL, timeout=300)
        box = boundingbox(eps) or box
        os.remove(eps)
    picture = render(out, box)
    os.remove(out)
    if picture is None:
        return
    k = -spread if negative else spread  # how far the toner moves the copper's edges out, mm
    for m in measures:
        want = m.size + (2 if m.kind == "hole" else -2) * k * 10000
        got = measured(picture, place, m, negative)
        print("%s, %s: %.4f mm, drawn %.4f mm" % (case, m.name, got / 10000, want / 10000))
        if abs(got - want) > PIXEL:
            fail("%s, %s: %.4f mm, not %.4f mm within a pixel" % (case, m.name, got / 10000, want / 10000))


def measures(top):
    """Every case of both plots: D, plain and negative, PostScript and PDF."""
    work = tempfile.mkdtemp(dir=top)
    example = [os.path.join(SRC, "examples", "board-%s.eps" % kind) for kind in ("fill", "nofill")]
    llx, lly, urx, ury = -1, -1, 145, 109  # the example's %%BoundingBox
    k = DPI / 72

    def oneps(picture, x, y):  # the EPS's pixels: its box's upper left corner at 0, 0
        return (x * PT - picture[3][0]) * k, (picture[3][3] - y * PT) * k

    one, two = os.path.join(work, "fill.ps"), os.path.join(work, "nofill.ps")
    eagleplot.plot(one, BOARD_FIRST, **BOARD_LAYOUT)
    eagleplot.plot(two, BOARD_SECOND, **BOARD_LAYOUT)
    left, bottom = BOARD_LAYOUT["page"][0] * 72, BOARD_LAYOUT["page"][1] * 72
    height = BOARD_LAYOUT["box"][3]

    def onpage(picture, x, y):  # the page's pixels; the board's corner at the margins
        return (left + x * PT) * k, (height - bottom - y * PT) * k

    plots = [(example[0], example[1], ".eps", (llx, lly, urx, ury), oneps, EXAMPLE),
             (one, two, ".ps", BOARD_LAYOUT["box"], onpage, BOARD)]
    cases = [(work,) + p + (spread, negative, pdf) for p in plots for spread in (0, 0.05, -0.03)
             for negative in (False, True) for pdf in (False, True)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for f in [pool.submit(sortcase, *c) for c in cases]:
            f.result()


def unspread(top):
    """A spread of 0 writes the plot, and the PDF, as without it, and names it."""
    work = tempfile.mkdtemp(dir=top)
    one, two = (os.path.join(SRC, "examples", "board-%s-3pages.ps" % kind) for kind in ("fill", "nofill"))
    env = dict(os.environ, TERM="dumb", SOURCE_DATE_EPOCH="1767225600")
    for aids, suffix in (([], ".ps"), (["--mirror", "--drill-aid"], ".ps"), (["--negative"], ".pdf")):
        outs = []
        for spread in ([], ["--spread=0"], ["--spread=-0mil"]):
            out = os.path.join(work, "out%d%s" % (len(outs), suffix))
            r = subprocess.run([BIN] + spread + aids + [one, two, out], env=env, capture_output=True,
                               stdin=subprocess.DEVNULL, timeout=300)
            named = re.search(r"^Print aids:.* spread -?0m", r.stderr.decode(errors="replace"), re.M) is not None
            if r.returncode != 0 or named != bool(spread):
                fail("%s %s: exit status %d, the spread named: %s" % (spread, aids, r.returncode, named))
            outs.append(open(out, "rb").read())
        if outs[1] != outs[0] or outs[2] != outs[0]:
            fail("--spread=0 %s: the %s differs from the one without it" % (" ".join(aids), suffix))


def main():
    with tempfile.TemporaryDirectory() as top:
        measures(top)
        unspread(top)
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("every track, pad, hole and bar printed at its drawn size less twice the spread")
    return 0


if __name__ == "__main__":
    sys.exit(main())
