#!/usr/bin/env python3
"""The print aids seen in pixels: the example pair of every layout (one page, three pages,
EPS) sorted with each aid and with all four, rendered by Ghostscript without an error, and
points of the board looked at where the aids must have put them.

    printaids_test.py VARNOK SOURCE-DIR
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

BIN, SRC = sys.argv[1], sys.argv[2]
if shutil.which("gs") is None:
    print("SKIP: Ghostscript (gs) is not installed; make deps installs it")
    sys.exit(77)

# The examples draw one board, given here in ten-thousandths of an inch (its units): at
# three times its size on one page, at six times across three pages, as it is in the EPS.
EU = 0.0072  # points per unit of the board at its size
AREA = (0, 0, 20000, 15000)  # the drawing's extents in the prolog, in the board's units
DRILL = 0.3 / 25.4 / 0.0001  # the drill aid's 0.3 mm, in the board's units


class Layout:
    def __init__(self, name, suffix, dpi):
        self.name, self.suffix, self.dpi = name, suffix, dpi

    def area(self):
        return AREA

    def place(self, x, y):
        """Page (1 for the first) and point on it in points, of plot units x, y."""
        return 1, 72 + 3 * EU * x, 72 + 3 * EU * y

    def pixel(self, path, xpt, ypt):
        k = self.dpi / 72
        return math.floor(xpt * k), math.floor((792 - ypt) * k)


class ThreePages(Layout):
    def area(self):
        # The prolog's extents reach 9 points left of the board and 27 below it.
        return (-9 / (6 * EU), -27 / (6 * EU), 20000, 15000)

    def place(self, x, y):
        # Each page's part: 306 points wide from x = 36.
        for column in range(3):
            xpt = 45 - 306 * column + 6 * EU * x
            if 36 <= xpt <= 342:
                return column + 1, xpt, 63 + 6 * EU * y
        raise ValueError("off every page")


class Eps(Layout):
    BOX = (-1, -1, 145, 109)  # the examples' %%BoundingBox

    def area(self):
        return tuple(v / EU for v in self.BOX)

    def place(self, x, y):
        return 1, EU * x, EU * y

    def pixel(self, path, xpt, ypt):
        llx, _, _, ury = boundingbox(path)
        k = self.dpi / 72
        return math.floor((xpt - llx) * k), math.floor((ury - ypt) * k)


LAYOUTS = [Layout("one page", ".ps", 144), ThreePages("three pages", "-3pages.ps", 144), Eps("EPS", ".eps", 576)]


def boundingbox(path):
    for line in open(path, "rb"):
        if line.startswith(b"%%BoundingBox:"):
            return [int(v) for v in line.split()[1:5]]
    raise ValueError("no %%BoundingBox in " + path)


def aided(layout, args, x, y):
    """Where the aids put the point x, y of the board: mirrored about the drawing's centre,
    then scaled about its lower left corner."""
    x0, y0, x1, y1 = layout.area()
    for arg in args:
        if arg == "--mirror":
            x = x0 + x1 - x
    for arg in args:
        if arg.startswith("--scale="):
            factors = [float(f) for f in arg[len("--scale="):].split(",")]
            sx, sy = factors[0], factors[-1]
            x, y = x0 + (x - x0) * sx, y0 + (y - y0) * sy
    return x, y


def readpgm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        end = data.index(b"\n", at)
        line = data[at:end]
        at = end + 1
        if not line.startswith(b"#"):
            fields += line.split()
    return int(fields[1]), int(fields[2]), data[at:]


class Run:
    """The example pair of a layout sorted with the aids, each page rendered."""

    def __init__(self, work, layout, args):
        self.layout, self.args = layout, args
        tag = "".join(c for c in "-".join(args) if c.isalnum()) or "none"
        self.out = os.path.join(work, "sorted-%s%s" % (tag, layout.suffix))
        subprocess.run([BIN] + args + ["board-fill" + layout.suffix, "board-nofill" + layout.suffix, self.out],
                       cwd=work, env=dict(os.environ, TERM="dumb"), stderr=subprocess.DEVNULL, check=True)
        size = ["-dEPSCrop"] if isinstance(layout, Eps) else ["-dDEVICEWIDTHPOINTS=612",
                                                              "-dDEVICEHEIGHTPOINTS=792", "-dFIXEDMEDIA"]
        said = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw",
                               "-r%d" % layout.dpi] + size + ["-sOutputFile=" + self.out + "-%d.pgm", self.out],
                              capture_output=True, text=True)
        self.error = (said.stdout + said.stderr).strip() or (None if said.returncode == 0 else "failed")
        self.pages = {}

    def page(self, n):
        if n not in self.pages:
            self.pages[n] = readpgm("%s-%d.pgm" % (self.out, n))
        return self.pages[n]

    def grey(self, x, y, dx=0, dy=0, page=None):
        """The grey level (0 black, 255 white) where the aids put the board's point x, y,
        moved by dx, dy plot units (mirrored and scaled with it), on its page or the one
        given."""
        n, xpt, ypt = self.layout.place(*aided(self.layout, self.args, x + dx, y + dy))
        width, height, pixels = self.page(page or n)
        col, row = self.layout.pixel(self.out, xpt, ypt)
        if not (0 <= col < width and 0 <= row < height):
            return None
        return pixels[row * width + col]


HOLE = (3000, 4000)  # a drill of 400 units on a square pad of 1000, a track to the right
HOLE_R = 200
PAD = (10000, 10000)  # a round pad of 900 with a drill of 350
RING = (-350, 0)  # from HOLE: on its pad, left of the drill, away from the track
TRACK = (6500, 4000)  # on the track from HOLE
BARE = (5000, 2000)  # the drawing's area, no copper

failed = 0


def check(what, ok):
    global failed
    print(("ok: " if ok else "FAILED: ") + what)
    failed += 0 if ok else 1


def black(v):
    return v == 0


def white(v):
    return v == 255


with tempfile.TemporaryDirectory() as work:
    for name in os.listdir(os.path.join(SRC, "examples")):
        shutil.copy(os.path.join(SRC, "examples", name), work)
    for layout in LAYOUTS:
        at = layout.name + ": "
        runs = {}
        for args in ([], ["--drill-aid=0.3mm"], ["--mirror"], ["--negative"], ["--scale=1.05"],
                     ["--drill-aid", "--mirror", "--negative", "--scale=1.05"]):
            run = runs[" ".join(args)] = Run(work, layout, args)
            check(at + "Ghostscript renders %s without an error%s" % (" ".join(args) or "the plain output",
                                                                       ": " + run.error if run.error else ""),
                  run.error is None)
            if run.error:
                continue
        plain, drill, mirror = runs[""], runs["--drill-aid=0.3mm"], runs["--mirror"]
        negative, scale = runs["--negative"], runs["--scale=1.05"]
        every = runs["--drill-aid --mirror --negative --scale=1.05"]
        check(at + "without aids a drill's centre is white", white(plain.grey(*HOLE)))
        check(at + "without aids a drill's edge is white", white(plain.grey(*HOLE, dx=-0.85 * HOLE_R)))
        check(at + "drill aid: the centre is white", white(drill.grey(*HOLE)))
        check(at + "drill aid: 0.7 of the radius is black", black(drill.grey(*HOLE, dx=-0.7 * HOLE_R)))
        check(at + "drill aid: 0.7 of the radius, on the pad's other side, is black",
              black(drill.grey(*HOLE, dx=0, dy=0.7 * HOLE_R)))
        check(at + "mirror: the pad is at its mirrored place", black(mirror.grey(*HOLE, *RING)))
        check(at + "mirror: its drill there too", white(mirror.grey(*HOLE)))
        mirrored = aided(layout, ["--mirror"], HOLE[0] + RING[0], HOLE[1])
        check(at + "without the mirror nothing is there", white(plain.grey(*mirrored)))
        check(at + "negative: a drill's centre is black", black(negative.grey(*HOLE)))
        check(at + "negative: a pad's ring is white", white(negative.grey(*HOLE, *RING)))
        check(at + "negative: a track is white", white(negative.grey(*TRACK)))
        check(at + "negative: the bare drawing area is black", black(negative.grey(*BARE)))
        check(at + "without the negative the bare area is white", white(plain.grey(*BARE)))
        check(at + "scale: the drill of a pad at 1.05 times its distance from the corner",
              white(scale.grey(*PAD)))
        ring = (0, 300)  # on the pad; scaled, beyond where the pad was
        check(at + "scale: the pad's ring there is black", black(scale.grey(*PAD, *ring)))
        check(at + "without the scale that place is white", white(plain.grey(*aided(layout, ["--scale=1.05"],
                                                                                      PAD[0], PAD[1] + 300))))
        check(at + "all four: the small drill's centre is black", black(every.grey(*HOLE)))
        check(at + "all four: 0.7 of the old radius is the white pad",
              white(every.grey(*HOLE, dx=-0.7 * HOLE_R)))
        check(at + "all four: the track is white", white(every.grey(*TRACK)))
        check(at + "all four: the bare area is black", black(every.grey(*BARE)))
        if isinstance(layout, ThreePages):
            for page, point in ((1, (1000, 2000)), (2, (9000, 2000)), (3, (16000, 2000))):
                check(at + "negative: page %d has its black area" % page,
                      black(negative.grey(*point, page=page)))
        if isinstance(layout, Eps):
            llx, lly, urx, ury = boundingbox(scale.out)
            width, height, _ = scale.page(1)
            check(at + "scale: the %%BoundingBox holds the grown drawing",
                  (llx, lly) == (-1, -1) and urx >= -1 + 146 * 1.05 and ury >= -1 + 110 * 1.05)
            check(at + "scale: -dEPSCrop renders it whole", (width, height) ==
                  (round((urx - llx) * 8), round((ury - lly) * 8)) and
                  black(scale.grey(19900, 15000)) and black(scale.grey(20000, 14900)))
    # A PS plot whose prolog defines no extents: the mirror about the centre of the page's
    # %%BoundingBox (0 0 612 792), whatever the page's setup does to the coordinates.
    for name in ("board-fill", "board-nofill"):
        lines = open(os.path.join(work, name + ".ps"), "rb").read().split(b"\r\n")
        kept = [l for l in lines if not l.startswith((b"/MinDraw", b"/MaxDraw", b"   MinDrawX neg"))]
        open(os.path.join(work, name + "-noextents.ps"), "wb").write(b"\r\n".join(kept))
    plain = Layout("one page without extents", "-noextents.ps", 144)
    run = Run(work, plain, ["--mirror"])
    check(plain.name + ": Ghostscript renders it without an error", run.error is None)
    _, xpt, ypt = plain.place(HOLE[0] + RING[0], HOLE[1])
    width, _, pixels = run.page(1)
    col, row = plain.pixel(run.out, 612 - xpt, ypt)
    check(plain.name + ": --mirror puts the pad at its place mirrored about the page's centre",
          black(pixels[row * width + col]))
sys.exit(1 if failed else 0)
