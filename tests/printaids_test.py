#!/usr/bin/env python3
"""The print aids seen in pixels. The example pair of every layout (one page, three pages,
EPS), and plots made here in the real plots' forms (a board away from the extents' origin,
a plot turned on its page, an EPS with a %%HiResBoundingBox), sorted with each aid and
with all four, rendered by Ghostscript without an error: points of the board looked at
where the aids must have put them, the ink's box measured before and after the mirror, the
negative's black against the board, the drill aid's mark measured, and every scale either
printed whole or refused.

    printaids_test.py VARNOK SOURCE-DIR
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pgm import readpgm  # noqa: E402

BIN, SRC = os.path.abspath(sys.argv[1]), sys.argv[2]
if shutil.which("gs") is None:
    print("SKIP: Ghostscript (gs) is not installed; make deps installs it")
    sys.exit(77)

# The examples draw one board, given here in ten-thousandths of an inch (its units): at
# three times its size on one page, at six times across three pages, as it is in the EPS.
EU = 0.0072  # points per unit of the board at its size
BOARD = (-50, -50, 20050, 15050)  # what the board's objects reach: its outline, 100 wide
DRILL_MM = 0.3
MM = 72 / 25.4  # points


class Layout:
    """Where the board's points land: page and point on it, in points."""
    pages, dpi, size = 1, 300, 3

    def __init__(self, name, suffix):
        self.name, self.suffix = name, suffix

    def place(self, x, y):
        return 1, 72 + self.size * EU * x, 72 + self.size * EU * y

    def offset(self, page):
        """Where a page's picture lies in the board's plane, in points across."""
        return 0

    def pixel(self, path, xpt, ypt):
        k = self.dpi / 72
        return math.floor(xpt * k), math.floor((792 - ypt) * k)

    def tomm(self, pixels):
        return pixels / self.dpi * 25.4


class ThreePages(Layout):
    pages, dpi, size = 3, 240, 6

    def place(self, x, y):
        # Each page's part: 306 points wide from x = 36, the extents 9 points left of the board.
        for column in range(3):
            xpt = 45 - 306 * column + 6 * EU * x
            if 36 <= xpt <= 342:
                return column + 1, xpt, 63 + 6 * EU * y
        raise ValueError("off every page")

    def offset(self, page):
        return 306 * (page - 1)


class Eps(Layout):
    dpi, size = 720, 1

    def place(self, x, y):
        return 1, EU * x, EU * y

    def pixel(self, path, xpt, ypt):
        llx, _, _, ury = boundingbox(path)
        k = self.dpi / 72
        return math.floor((xpt - llx) * k), math.floor((ury - ypt) * k)


LAYOUTS = [Layout("one page", ".ps"), ThreePages("three pages", "-3pages.ps"), Eps("EPS", ".eps")]


def boundingbox(path, head=b"%%BoundingBox:"):
    for line in open(path, "rb"):
        if line.startswith(head):
            return [float(v) for v in line.split()[1:5]]
    return None


def aided(args, x, y, turned=False):
    """Where the aids put the board's point x, y: mirrored about the centre of what the board
    reaches, then scaled about its lower left corner on the paper (X across the paper: the
    board's y on a turned page, whose x runs down it from the corner of its largest x)."""
    x0, y0, x1, y1 = BOARD
    if "--mirror" in args:
        if turned:
            y = y0 + y1 - y
        else:
            x = x0 + x1 - x
    for arg in args:
        if arg.startswith("--scale="):
            factors = [float(f) for f in arg[len("--scale="):].split(",")]
            sx, sy = factors[0], factors[-1]
            corner = x0
            if turned:
                sx, sy, corner = sy, sx, x1
            x, y = corner + (x - corner) * sx, y0 + (y - y0) * sy
    return x, y


def inkbox(picture):
    """The box of the pixels not white, as (left, top, right, bottom) pixels, right and
    bottom past the last; None for a white picture."""
    width, height, pixels = picture
    box = None
    white = b"\xff"
    for row in range(height):
        line = pixels[row * width:(row + 1) * width]
        left = width - len(line.lstrip(white))
        if left == width:
            continue
        right = len(line.rstrip(white))
        box = (left, row, right, row + 1) if box is None else \
            (min(box[0], left), box[1], max(box[2], right), row + 1)
    return box


class Run:
    """A plot pair sorted with the aids, each page rendered."""

    def __init__(self, work, layout, args, one=None, two=None):
        self.layout, self.args = layout, args
        one = one or "board-fill" + layout.suffix
        two = two or "board-nofill" + layout.suffix
        tag = "".join(c for c in "-".join(args) if c.isalnum()) or "none"
        self.out = os.path.join(work, "sorted-%s-%s%s" % (tag, one.split(".")[0], layout.suffix))
        said = subprocess.run([BIN] + args + [one, two, self.out], cwd=work, env=dict(os.environ, TERM="dumb"),
                              capture_output=True)
        self.status, self.screen = said.returncode, said.stderr.decode(errors="replace")
        self.pages = {}
        self.error = None
        if self.status != 0:
            return
        size = ["-dEPSCrop"] if isinstance(layout, Eps) else ["-dDEVICEWIDTHPOINTS=612",
                                                              "-dDEVICEHEIGHTPOINTS=792", "-dFIXEDMEDIA"]
        said = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw",
                               "-r%d" % layout.dpi] + size + ["-sOutputFile=" + self.out + "-%d.pgm", self.out],
                              capture_output=True, text=True)
        self.error = (said.stdout + said.stderr).strip() or (None if said.returncode == 0 else "failed")

    def page(self, n):
        if n not in self.pages:  # held in memory, the file gone: a run renders pages of megabytes
            path = "%s-%d.pgm" % (self.out, n)
            self.pages[n] = readpgm(path)
            os.remove(path)
        return self.pages[n]

    def grey(self, x, y, dx=0, dy=0, page=None):
        """The grey level (0 black, 255 white) where the aids put the board's point x, y,
        moved by dx, dy units (mirrored and scaled with it), on its page or the one given."""
        n, xpt, ypt = self.layout.place(*aided(self.args, x + dx, y + dy))
        width, height, pixels = self.page(page or n)
        col, row = self.layout.pixel(self.out, xpt, ypt)
        if not (0 <= col < width and 0 <= row < height):
            return None
        return pixels[row * width + col]

    def ink(self):
        """The ink's box over every page, in millimetres of the board's plane: left, bottom,
        right, top, from the first page's lower left corner (an EPS: from its box's)."""
        k = 25.4 / self.layout.dpi
        box = None
        for n in range(1, self.layout.pages + 1):
            width, height, _ = picture = self.page(n)
            b = inkbox(picture)
            if b is None:
                continue
            shift = self.layout.offset(n) / MM
            mm = (b[0] * k + shift, (height - b[3]) * k, b[2] * k + shift, (height - b[1]) * k)
            box = mm if box is None else (min(box[0], mm[0]), min(box[1], mm[1]), max(box[2], mm[2]),
                                          max(box[3], mm[3]))
        if isinstance(self.layout, Eps):  # from the page's corner
            llx, lly = boundingbox(self.out)[:2]
            box = (box[0] + llx / MM, box[1] + lly / MM, box[2] + llx / MM, box[3] + lly / MM)
        return box

    def hole(self, x, y, page=None):
        """The widths in mm of the white mark through the board's point x, y, across and up."""
        n, xpt, ypt = self.layout.place(*aided(self.args, x, y))
        width, height, pixels = self.page(page or n)
        col, row = self.layout.pixel(self.out, xpt, ypt)

        def run(step, limit):
            length, at = 0, (col, row)
            while 0 <= at[0] < width and 0 <= at[1] < height and pixels[at[1] * width + at[0]] == 255:
                length += 1
                at = (at[0] + step[0], at[1] + step[1])
                if length > limit:
                    break
            return length

        limit = width
        across = run((1, 0), limit) + run((-1, 0), limit) - 1
        up = run((0, 1), limit) + run((0, -1), limit) - 1
        return self.layout.tomm(across), self.layout.tomm(up)


HOLE = (3000, 4000)  # a drill of 400 units on a square pad of 1000, a track to the right
HOLE_R = 200
PAD = (10000, 10000)  # a round pad of 900 with a drill of 350
RING = (-350, 0)  # from HOLE: on its pad, left of the drill, away from the track
TRACK = (6500, 4000)  # on the track from HOLE
BARE = (5000, 2000)  # the drawing's area, no copper
PIXEL_MM = 0.1  # what a measure may be off by

failed = 0


def check(what, ok):
    global failed
    print(("ok: " if ok else "FAILED: ") + what)
    failed += 0 if ok else 1


def black(v):
    return v == 0


def white(v):
    return v == 255


def near(a, b, within=PIXEL_MM):
    return all(abs(p - q) <= within for p, q in zip(a, b))


def fmt(box):
    return "(" + ", ".join("%.2f" % v for v in box) + ") mm" if box else "none"


def rendered(at, run):
    what = " ".join(run.args) or "the plain output"
    check(at + "Ghostscript renders %s without an error%s" % (what, ": " + run.error if run.error else ""),
          run.status == 0 and run.error is None)
    return run.status == 0 and run.error is None


def aidsonboard(at, work, layout, one=None, two=None):
    """The mirror in place, the negative's black 1 mm around the board, the drill aid's
    mark its size, and every scale whole or refused, about the board's lower left corner
    on the paper."""
    plain = Run(work, layout, [], one, two)
    if not rendered(at, plain):
        return
    ink = plain.ink()
    mirror = Run(work, layout, ["--mirror"], one, two)
    if rendered(at, mirror):
        check(at + "mirror: the ink's box stays where it was, within 0.1 mm: %s, %s" % (fmt(ink), fmt(mirror.ink())),
              near(ink, mirror.ink()))
    negative = Run(work, layout, ["--negative"], one, two)
    if rendered(at, negative):
        grown = (ink[0] - 1, ink[1] - 1, ink[2] + 1, ink[3] + 1)
        check(at + "negative: the black is the board with 1 mm around it: %s, %s" % (fmt(grown), fmt(negative.ink())),
              near(grown, negative.ink(), 0.15))
    for scale in ("0.9", "0.95", "1.02", "1.05", "1.1", "1.1,0.9", "0.9,1.1"):
        run = Run(work, layout, ["--scale=" + scale], one, two)
        if run.status == 2:
            check(at + "--scale=%s refused with its message" % scale,
                  "Option >--scale=%s< takes the drawing off the pages of" % scale in run.screen)
            continue
        if not rendered(at, run):
            continue
        sx, sy = [float(f) for f in scale.split(",")] * (2 if "," not in scale else 1)
        got = run.ink()
        wanted = (ink[0], ink[1], ink[0] + (ink[2] - ink[0]) * sx, ink[1] + (ink[3] - ink[1]) * sy)
        check(at + "--scale=%s: printed whole, X across and Y up the paper: %s, %s" % (scale, fmt(wanted), fmt(got)),
              near(wanted, got, 0.15))


with tempfile.TemporaryDirectory() as work:
    for name in os.listdir(os.path.join(SRC, "examples")):
        shutil.copy(os.path.join(SRC, "examples", name), work)
    for layout in LAYOUTS:
        at = layout.name + ": "
        runs = {}
        for args in ([], ["--drill-aid=0.3mm"], ["--mirror"], ["--negative"], ["--scale=1.02"],
                     ["--drill-aid", "--mirror", "--negative", "--scale=1.02"]):
            run = runs[" ".join(args)] = Run(work, layout, args)
            rendered(at, run)
        plain, drill, mirror = runs[""], runs["--drill-aid=0.3mm"], runs["--mirror"]
        negative, scale = runs["--negative"], runs["--scale=1.02"]
        every = runs["--drill-aid --mirror --negative --scale=1.02"]
        check(at + "without aids a drill's centre is white", white(plain.grey(*HOLE)))
        check(at + "without aids a drill's edge is white", white(plain.grey(*HOLE, dx=-0.85 * HOLE_R)))
        mark = DRILL_MM  # the plots are drawn at their printed size
        across, up = drill.hole(*HOLE)
        check(at + "drill aid: the mark is %.2f mm across and up: %.2f, %.2f" % (mark, across, up),
              near((across, up), (mark, mark), 1.5 * 25.4 / layout.dpi))
        across, up = plain.hole(*HOLE)
        check(at + "without the aid the drill is its own size: %.2f mm" % across,
              abs(across - 2 * HOLE_R * EU * layout.size / MM) <= 2 * 25.4 / layout.dpi)
        check(at + "mirror: the pad is at its mirrored place", black(mirror.grey(*HOLE, *RING)))
        check(at + "mirror: its drill there too", white(mirror.grey(*HOLE)))
        mirrored = aided(["--mirror"], HOLE[0] + RING[0], HOLE[1])
        check(at + "without the mirror nothing is there", white(plain.grey(*mirrored)))
        check(at + "negative: a drill's centre is black", black(negative.grey(*HOLE)))
        check(at + "negative: a pad's ring is white", white(negative.grey(*HOLE, *RING)))
        check(at + "negative: a track is white", white(negative.grey(*TRACK)))
        check(at + "negative: the bare drawing area is black", black(negative.grey(*BARE)))
        check(at + "without the negative the bare area is white", white(plain.grey(*BARE)))
        check(at + "scale: the drill of a pad at 1.02 times its distance from the corner", white(scale.grey(*PAD)))
        ring = (0, 300)  # on the pad; scaled, beyond where the pad was
        check(at + "scale: the pad's ring there is black", black(scale.grey(*PAD, *ring)))
        check(at + "all four: the small drill's centre is black", black(every.grey(*HOLE)))
        check(at + "all four: 0.7 of the old radius is the white pad", white(every.grey(*HOLE, dx=-0.7 * HOLE_R)))
        check(at + "all four: the track is white", white(every.grey(*TRACK)))
        check(at + "all four: the bare area is black", black(every.grey(*BARE)))
        if isinstance(layout, ThreePages):
            for page, point in ((1, (1000, 2000)), (2, (9000, 2000)), (3, (16000, 2000))):
                check(at + "negative: page %d has its black area" % page, black(negative.grey(*point, page=page)))
        aidsonboard(at, work, layout)

    # Plots in the real plots' forms: the board far from the extents' origin, the extents
    # reaching well past it, and no %%BoundingBox that tells where it is.
    def derived(name, suffix, edit):
        for kind in ("fill", "nofill"):
            text = open(os.path.join(work, "board-%s%s" % (kind, suffix)), "rb").read().decode()
            open(os.path.join(work, "%s-%s%s" % (name, kind, suffix)), "wb").write(edit(text).encode())
        return name + "-fill" + suffix, name + "-nofill" + suffix

    def away(text):
        text = text.replace("/MinDrawX -31750 EU def", "/MinDrawX -158750 EU def")  # 45 points left
        return text.replace("/MaxDrawX 1524000 EU def", "/MaxDrawX 2540000 EU def")

    one, two = derived("away", ".ps", away)
    aidsonboard("a board away from the extents' origin: ", work, Layout("away", ".ps"), one, two)

    # A board whose lower left corner has x and y apart: a pad 15 mm below its outline, the
    # extents reaching down to hold it and the negative's black.
    def low(text):
        text = text.replace("/MinDrawY -31750 EU def", "/MinDrawY -231750 EU def")
        return text.replace("% Dimension\r\n", "762000 -150000 68580 p\r\n% Dimension\r\n")

    one, two = derived("low", ".ps", low)
    aidsonboard("a board whose corner has x and y apart: ", work, Layout("low", ".ps"), one, two)

    # Turned on the page: the board's x down the paper from the top, its y across.
    def turn(text):
        return text.replace("/RotateDrawing 0 0 ne def", "/RotateDrawing 1 0 ne def")

    one, two = derived("turned", ".ps", turn)
    aidsonboard("a plot turned on its page: ", work, Layout("turned", ".ps"), one, two)
    run = Run(work, Layout("turned", ".ps"), ["--mirror"], one, two)
    plain = Run(work, Layout("turned", ".ps"), [], one, two)
    if rendered("a plot turned on its page: ", run):
        # The hole at the board's (3000, 4000) is at the paper's (72 + 3 EU 4000, 738 - 3 EU 3000).
        k = 300 / 72
        col, row = math.floor((72 + 3 * EU * 4000) * k), math.floor((792 - (738 - 3 * EU * 3000)) * k)
        mcol = math.floor((72 + 3 * EU * (15000 - 4000)) * k)
        w, h, pixels = plain.page(1)
        w2, h2, mirrored = run.page(1)
        check("a plot turned on its page: the mirror is left to right on the paper",
              pixels[row * w + col] == 255 and mirrored[row * w2 + mcol] == 255 and mirrored[row * w2 + col] == 0)

    # An EPS with a %%HiResBoundingBox as other tools write it: rewritten with the
    # %%BoundingBox, so that a crop to it shows all of the grown drawing.
    def hires(text):
        return text.replace("%%BoundingBox: -1 -1 145 109\r\n",
                            "%%BoundingBox: -1 -1 145 109\r\n%%HiResBoundingBox: -0.5 -0.5 144.5 108.5\r\n")

    one, two = derived("hires", ".eps", hires)
    layout = Eps("hires", ".eps")
    for scale in ("1.1", "1.1,0.9"):
        run = Run(work, layout, ["--scale=" + scale], one, two)
        if not rendered("EPS with a HiRes box: ", run):
            continue
        box, fine = boundingbox(run.out), boundingbox(run.out, b"%%HiResBoundingBox:")
        sx, sy = [float(f) for f in scale.split(",")] * (2 if "," not in scale else 1)
        x0, y0 = BOARD[0] * EU, BOARD[1] * EU
        wanted = [x0 + (-0.5 - x0) * sx, y0 + (-0.5 - y0) * sy, x0 + (144.5 - x0) * sx, y0 + (108.5 - y0) * sy]
        check("EPS with a HiRes box: --scale=%s rewrites it with the drawing: %s" % (scale, fine),
              fine is not None and near(fine, wanted, 1e-3))
        check("EPS with a HiRes box: the %%%%BoundingBox holds it: %s" % box,
              box[0] <= fine[0] and box[1] <= fine[1] and box[2] >= fine[2] and box[3] >= fine[3])
        subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r720",
                              "-dEPSCrop",
                              "-sOutputFile=" + run.out + "-crop.pgm", run.out], capture_output=True, check=True)
        width, height, _ = cropped = readpgm(run.out + "-crop.pgm")
        ink = inkbox(cropped)
        check("EPS with a HiRes box: --scale=%s: nothing cut at the crop's edge" % scale,
              ink is not None and ink[0] > 0 and ink[1] > 0 and ink[2] < width and ink[3] < height)
sys.exit(1 if failed else 0)
