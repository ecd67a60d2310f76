#!/usr/bin/env python3
"""The sorted plot as a 1-bit PNG, held to Ghostscript's render of the sorted PostScript
at the same resolution: the example pairs (one page, three tiles as one image, EPS) and a
generated turned plot, plain and with each aid, at 600 dpi and the EPS at 1200 too; every
PNG clean to pngcheck and decoded here. Ghostscript paints every pixel a shape touches, the
PNG those whose centre it covers: held to Ghostscript's render with its fill adjusted to
none (a pixel painted where its centre is covered, as the PNG paints it), at least 99.5%
of the pixels equal and every differing pixel beside an edge; and plain, to Ghostscript's
own render, at least 99.5%, every difference beside an edge. Then the grid: a 0.508 mm
track measures 0.508 mm to a pixel and a hole's centre lands within half a pixel at several
resolutions; an outline of no width is a line a pixel wide; the canvas, centred, and one too
small; the options' refusals, a line the PNG cannot draw; the old file kept. Given the build without zlib (one thread), its PNG, compressed by VARNOK's
own deflate, holds the same pixels.

    png_test.py VARNOK PIXELCOMPARE SOURCE-DIR [VARNOK-WITHOUT-ZLIB]
"""
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import eagleplot  # noqa: E402
import pgm  # noqa: E402

BIN, PIXELCOMPARE, SRC = sys.argv[1], sys.argv[2], sys.argv[3]
STORED = sys.argv[4] if len(sys.argv) > 4 and sys.argv[4] else None
for tool in ("gs", "pngcheck"):
    if shutil.which(tool) is None:
        print("SKIP: %s is not installed; make deps installs it" % tool)
        sys.exit(77)

failures = []
SIGNATURE = b"\x89PNG\r\n\x1a\n"
# A byte of the PNG's pixels as eight gray bytes.
EXPAND = [bytes(255 if (b >> (7 - i)) & 1 else 0 for i in range(8)) for b in range(256)]


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def run(args, cwd=None, binary=None):
    env = dict(os.environ)
    env.pop("TERM", None)
    return subprocess.run([binary or BIN] + args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL,
                          timeout=300, cwd=cwd, env=env)


def said(r):
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", r.stderr).decode("utf-8", "replace")


def flat(text):
    """The screen's text with its rows joined: a message wider than the screen goes on."""
    return re.sub(r"\s+", "", text)


class Gray:
    """An image of gray bytes, a row after another."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def row(self, y):
        return self.pixels[y * self.width:(y + 1) * self.width]


def readpng(path):
    """The PNG's pixels and its pixels a metre, each chunk's CRC and the header held to a
    1-bit grayscale image."""
    data = open(path, "rb").read()
    assert data[:8] == SIGNATURE, "no PNG signature"
    at, idat, header, phys = 8, b"", None, None
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        assert struct.unpack(">I", data[at + 8 + n:at + 12 + n])[0] == zlib.crc32(kind + body), "bad CRC"
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"pHYs":
            phys = struct.unpack(">IIB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    width, height, depth, colour = header[:4]
    assert (depth, colour) == (1, 0), "not 1-bit grayscale"
    raw = zlib.decompress(idat)
    stride = (width + 7) // 8 + 1
    assert len(raw) == stride * height, "rows of another length"
    rows = []
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        assert line[0] == 0, "a row filtered"
        rows.append(b"".join(map(EXPAND.__getitem__, line[1:]))[:width])
    return Gray(width, height, b"".join(rows)), phys


# A gray darker than half is black, as the PNG paints it; lighter is white.
THRESHOLD = bytes(0 if v < 128 else 255 for v in range(256))


def readpgm(path):
    """A render of Ghostscript's, in black and white."""
    width, height, pixels = pgm.readpgm(path)
    return Gray(width, height, pixels.translate(THRESHOLD))


def writepgm(path, image):
    with open(path, "wb") as f:
        f.write(b"P5 %d %d 255\n" % (image.width, image.height) + image.pixels)


def prolognumber(ps, name):
    m = re.search(rb"/" + name.encode() + rb"\s+(-?[\d.]+)\s+(inch|EU)", ps)
    return float(m.group(1)) * (72 if m.group(2) == b"inch" else 0.072 / 254)


def reference(ps_path, eps, dpi, work, centres):
    """Ghostscript's render of the sorted PostScript as one image of the drawing: the
    page, or the tiles side by side; and the box of it that prints (x0, y0, x1, y1).
    centres: a pixel painted only where its centre is covered."""
    ps = open(ps_path, "rb").read()
    gs = ["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r%s" % dpi]
    adjust = ["-c", "0 0 .setfilladjust2", "-f"] if centres else []
    out = os.path.join(work, "ref-%d.pgm")
    box = [float(v) for v in re.search(rb"%%BoundingBox: (\S+) (\S+) (\S+) (\S+)", ps).groups()]
    if eps:
        # The drawing's origin moved by whole pixels, as the PNG's grid lies: the box's
        # corner in whole points would move it by a fraction of a pixel.
        shift = [72 * round((10 - v) * dpi / 72) / dpi for v in box[:2]]
        size = ["-dDEVICEWIDTHPOINTS=%r" % (box[2] + shift[0] + 10),
                "-dDEVICEHEIGHTPOINTS=%r" % (box[3] + shift[1] + 10)]
        subprocess.run(gs + size + ["-dFIXEDMEDIA", "-sOutputFile=" + out] + adjust +
                       ["-c", "%r %r translate" % tuple(shift), "-f", ps_path], check=True)
        page = readpgm(out % 1)
        return page, (0, 0, page.width, page.height)
    subprocess.run(gs + ["-dDEVICEWIDTHPOINTS=%g" % box[2], "-dDEVICEHEIGHTPOINTS=%g" % box[3], "-dFIXEDMEDIA",
                         "-sOutputFile=" + out] + adjust + [ps_path], check=True)
    k = dpi / 72
    left, bottom = prolognumber(ps, "LeftMargin") * k, prolognumber(ps, "BotMargin") * k
    width, height = prolognumber(ps, "PageWidth") * k, prolognumber(ps, "PageHeight") * k
    tiles = [tuple(int(v) for v in m) for m in re.findall(rb"gsave (\d+) (\d+) SelectPage", ps)]
    pages = [readpgm(out % (n + 1)) for n in range(len(tiles))]
    if len(tiles) == 1:
        top = round(pages[0].height - bottom - height)
        return pages[0], (round(left), top, round(left + width), round(top + height))
    # Unturned tiles: column c shows the drawing c page widths on, row r as many heights up.
    assert all(abs(v - round(v)) < 1e-6 for v in (left, bottom, width, height)), "tiles off the pixel grid"
    left, bottom, width, height = round(left), round(bottom), round(width), round(height)
    columns, rowsof = max(t[1] for t in tiles) + 1, max(t[0] for t in tiles) + 1
    lines = [bytearray(b"\xff" * (width * columns)) for _ in range(height * rowsof)]
    for (r, c), page in zip(tiles, pages):
        top = page.height - bottom - height
        for y in range(height):
            lines[(rowsof - 1 - r) * height + y][c * width:(c + 1) * width] = \
                page.row(top + y)[left:left + width]
    return Gray(width * columns, height * rowsof, b"".join(bytes(v) for v in lines)), \
        (0, 0, width * columns, height * rowsof)


def inkbox(image):
    """The box of the black pixels: x0, y0, x1, y1 (past the last)."""
    ys = [y for y in range(image.height) if 0 in image.row(y)]
    xs0 = [image.row(y).find(0) for y in ys]
    xs1 = [image.row(y).rfind(0) + 1 for y in ys]
    return min(xs0), ys[0], max(xs1), ys[-1] + 1


def mismatch(png, ref, dx, dy):
    """How many pixels of every fourth row differ with the PNG at (dx, dy) on the render."""
    n = 0
    for y in range(0, png.height, 4):
        ry = y + dy
        if not 0 <= ry < ref.height or dx < 0 or dx + png.width > ref.width:
            n += png.width
            continue
        a = int.from_bytes(png.row(y), "big")
        b = int.from_bytes(ref.row(ry)[dx:dx + png.width], "big")
        n += bin(a ^ b).count("1") // 8
    return n


def aligned(png, ref, printing):
    """The render's part under the PNG, placed where they match best near where their
    black boxes are centred on each other, and the PNG with what lies beyond the part that
    prints made white in both."""
    a, b = inkbox(png), inkbox(ref)
    x, y = round((b[0] + b[2] - a[0] - a[2]) / 2), round((b[1] + b[3] - a[1] - a[3]) / 2)
    near = [(x + i, y + j) for i in range(-2, 3) for j in range(-2, 3)]
    dx, dy = min(near, key=lambda d: mismatch(png, ref, *d))
    cut, mine = bytearray(), bytearray()
    for y in range(png.height):
        ry = y + dy
        line = bytearray(b"\xff" * png.width)
        own = bytearray(png.row(y))
        if printing[1] <= ry < printing[3]:
            x0, x1 = max(0, printing[0] - dx), min(png.width, printing[2] - dx)
            if x0 < x1:
                line[x0:x1] = ref.row(ry)[x0 + dx:x1 + dx]
            own[:max(0, x0)] = b"\xff" * max(0, x0)
            own[max(x1, 0):] = b"\xff" * (png.width - max(x1, 0))
        else:
            own = bytearray(b"\xff" * png.width)
        cut += line
        mine += own
    return Gray(png.width, png.height, bytes(cut)), Gray(png.width, png.height, bytes(mine))


def sortboth(case, one, two, aids, dpi, work):
    """The pair sorted as PostScript and as PNG; the PNG checked by pngcheck and read.
    None for a ruler or scale that takes the drawing off the PostScript's pages, which the
    PNG has not."""
    ps, png = os.path.join(work, "sorted.ps"), os.path.join(work, "sorted.png")
    for out, extra in ((png, ["--dpi=%s" % dpi]), (ps, [])):
        r = run(aids + extra + [one, two, out])
        offpage = ("--ruler< does not fit on the pages", "< takes the drawing off the pages")
        if r.returncode == 2 and out == ps and any(flat(words) in flat(said(r)) for words in offpage):
            return None, None
        if r.returncode != 0:
            fail("%s: exit status %d: %s" % (case, r.returncode, said(r)[-300:]))
            return None, None
    checked = subprocess.run(["pngcheck", png], capture_output=True, text=True)
    if checked.returncode != 0:
        fail("%s: pngcheck: %s" % (case, checked.stdout.strip()))
    return ps, png


def compare(case, one, two, eps, aids, dpi, top):
    work = tempfile.mkdtemp(dir=top)
    ps, png = sortboth(case, one, two, aids, dpi, work)
    if png is None:
        shutil.rmtree(work)
        return
    image, phys = readpng(png)
    if phys != (round(dpi / 0.0254), round(dpi / 0.0254), 1):
        fail("%s: pHYs %r at %s dpi" % (case, phys, dpi))
    # Ghostscript's own render, of touched pixels, for each plain case.
    for centres in (True, False)[:1 if aids else 2]:
        ref, printing = reference(ps, eps, dpi, work, centres)
        cut, mine = aligned(image, ref, printing)
        writepgm(os.path.join(work, "ref.pgm"), cut)
        writepgm(os.path.join(work, "png.pgm"), mine)
        r = subprocess.run([PIXELCOMPARE, os.path.join(work, "ref.pgm"), os.path.join(work, "png.pgm"), "0.995"],
                           capture_output=True, text=True)
        if r.returncode != 0:
            fail("%s%s: %s" % (case, "" if centres else " (touched pixels)", r.stdout.strip() + r.stderr.strip()))
    shutil.rmtree(work)


AIDS = [[], ["--drill-aid"], ["--mirror"], ["--negative"], ["--scale=1.05,0.95"], ["--ruler"],
        ["--drill-aid=0.5mm", "--mirror", "--negative", "--scale=1.04", "--ruler"],
        ["--spread=0.02mm"], ["--spread=-0.02mm", "--negative", "--drill-aid"]]


def renders(top):
    """Every layout with every aid, against Ghostscript."""
    ex = os.path.join(SRC, "examples")
    gen = tempfile.mkdtemp(dir=top)
    turned = (os.path.join(gen, "fill.ps"), os.path.join(gen, "nofill.ps"))
    # The extents with room around the board: the page clips nothing the PNG holds.
    board = (0, 0, 1800000, 1200000)
    layout = dict(box=(0, 0, 612, 792), page=(0.5, 0.5, 7.5, 10.0), extents=(-200000, -200000, 2000000, 1400000),
                  rotate=True)
    eagleplot.plot(turned[0], eagleplot.shapes(1, board, count=60, holes=False), **layout)
    eagleplot.plot(turned[1], eagleplot.shapes(2, board, count=60), **layout)
    pairs = {"example": (os.path.join(ex, "board-fill.ps"), os.path.join(ex, "board-nofill.ps"), False),
             "tiles": (os.path.join(ex, "board-fill-3pages.ps"), os.path.join(ex, "board-nofill-3pages.ps"), False),
             "eps": (os.path.join(ex, "board-fill.eps"), os.path.join(ex, "board-nofill.eps"), True),
             "turned": turned + (False,)}
    cases = [(name, aids, 600) for name in pairs for aids in AIDS]
    cases += [("eps", aids, 1200) for aids in ([], ["--mirror", "--negative"])]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        futures = [pool.submit(compare, "%s %s at %d dpi" % (name, " ".join(aids) or "plain", dpi),
                               pairs[name][0], pairs[name][1], pairs[name][2], aids, dpi, top)
                   for name, aids, dpi in cases]
        for f in futures:
            f.result()


def measures(top):
    """A 0.508 mm track of 25.4 mm and a 0.8 mm hole in a 2 mm pad at 10.16 mm, 5.08 mm:
    the track as wide as it is to a pixel, the hole's centre where x * dpi / 25.4 says to
    half a pixel, at resolutions of whole and fractional pixels a millimetre."""
    work = tempfile.mkdtemp(dir=top)
    one, two = os.path.join(work, "fill.ps"), os.path.join(work, "nofill.ps")
    body = ["0 0 254000 0 5080 l", "101600 50800 20000 p"]
    eagleplot.plot(one, body, extents=(0, 0, 254000, 60800))
    eagleplot.plot(two, body + ["101600 50800 8000 h"], extents=(0, 0, 254000, 60800))
    for dpi in (600, 635, 1016.5, 1200, 2400):
        png = os.path.join(work, "m.png")
        r = run(["--dpi=%s" % dpi, one, two, png])
        if r.returncode != 0:
            fail("measures at %s dpi: exit status %d" % (dpi, r.returncode))
            continue
        image, _ = readpng(png)
        k = dpi / 25.4  # pixels a millimetre
        # The image's left and top edges: the track's round cap at -0.254 mm, the pad's top
        # at 6.08 mm, on the grid of whole pixels from the drawing's origin.
        x0, ytop = int(-0.254 * k // 1), -int(-6.08 * k // 1)
        column = [image.row(y)[image.width // 2] for y in range(image.height)]
        width = column.count(0)
        if abs(width - 0.508 * k) > 1:
            fail("track at %s dpi: %d pixels, not %.2f" % (dpi, width, 0.508 * k))
        holes = [(x, y) for y in range(image.height) for x in range(image.width)
                 if image.row(y)[x] == 255 and abs(x + 0.5 + x0 - 10.16 * k) < 0.5 * k
                 and abs(ytop - y - 0.5 - 5.08 * k) < 0.5 * k]
        cx = sum(x + 0.5 for x, _ in holes) / len(holes) + x0
        cy = ytop - sum(y + 0.5 for _, y in holes) / len(holes)
        if abs(cx - 10.16 * k) > 0.5 or abs(cy - 5.08 * k) > 0.5:
            fail("hole at %s dpi: centre at (%.2f, %.2f), not (%.2f, %.2f)" % (dpi, cx, cy, 10.16 * k, 5.08 * k))
    shutil.rmtree(work)


def hairlines(top):
    """A board outline of lines of no width, as EAGLE plots it: a line a pixel wide, as
    PostScript draws the thinnest line, on every side of the image it bounds."""
    work = tempfile.mkdtemp(dir=top)
    one = os.path.join(work, "outline.ps")
    eagleplot.plot(one, ["0 0 254000 0 0 l", "254000 0 254000 127000 0 l", "254000 127000 0 127000 0 l",
                         "0 127000 0 0 0 l", "127000 63500 20000 p"], extents=(0, 0, 254000, 127000))
    png = os.path.join(work, "outline.png")
    r = run(["--dpi=600", one, one, png])
    image, _ = readpng(png)
    sides = {"top": image.row(0), "bottom": image.row(image.height - 1),
             "left": bytes(image.row(y)[0] for y in range(image.height)),
             "right": bytes(image.row(y)[image.width - 1] for y in range(image.height))}
    for side, line in sides.items():
        if r.returncode != 0 or line.count(0) < 0.99 * len(line):
            fail("outline of no width: its %s side not drawn (status %d)" % (side, r.returncode))
    shutil.rmtree(work)


def canvas(top):
    """--canvas gives exactly its pixels with the board centred; one too small is refused
    with status 2 and what the board needs, the old file kept."""
    ex = os.path.join(SRC, "examples")
    one, two = os.path.join(ex, "board-fill.eps"), os.path.join(ex, "board-nofill.eps")
    work = tempfile.mkdtemp(dir=top)
    plain, fitted = os.path.join(work, "plain.png"), os.path.join(work, "canvas.png")
    run(["--dpi=600", one, two, plain])
    r = run(["--dpi=600", "--canvas=1440x2560", one, two, fitted])
    board, _ = readpng(plain)
    image, _ = readpng(fitted)
    if r.returncode != 0 or (image.width, image.height) != (1440, 2560):
        fail("canvas: status %d, %d x %d" % (r.returncode, image.width, image.height))
    else:
        a, b = inkbox(board), inkbox(image)
        left, top = b[0] - a[0], b[1] - a[1]
        if abs(left - (1440 - board.width) / 2) > 1 or abs(top - (2560 - board.height) / 2) > 1:
            fail("canvas: the board at (%d, %d), not centred" % (left, top))
    before = open(fitted, "rb").read()
    r = run(["--dpi=600", "--canvas=1000x1000", one, two, fitted])
    text = said(r)
    if r.returncode != 2 or "--canvas=1000x1000<istoosmall" not in flat(text) or "Theboardtakes" not in flat(text):
        fail("canvas too small: status %d, %s" % (r.returncode, text[-200:]))
    if open(fitted, "rb").read() != before:
        fail("canvas too small: the old file changed")
    shutil.rmtree(work)


# (arguments before the names, output's name, status, what the screen says)
REFUSALS = [
    (["--dpi=99"], "o.png", 2, "Option >--dpi=99< out of range: N from 100 to 4800 !"),
    (["--dpi=4800.5"], "o.png", 2, "out of range"),
    (["--dpi=6x"], "o.png", 2, "Option >--dpi=6x< has a bad value !"),
    (["--canvas=100"], "o.png", 2, "Option >--canvas=100< has a bad value !"),
    (["--canvas=0x10"], "o.png", 2, "out of range"),
    (["--canvas=99999999999x10"], "o.png", 2, "out of range"),
    (["--canvas=65536x65537"], "o.png", 2, "W and H from 1 to 4194304, W x H to 4294967296 !"),
    (["--dpi=600"], "o.ps", 2, "Option >--dpi=600< needs a PNG output !"),
    (["--png", "--pdf"], "o.ps", 2, "Options >--pdf< and >--png< exclude each other !"),
    (["--png=1"], "o.ps", 2, "Option >--png=1< takes no value !"),
    (["--dpi", "635"], "o.PNG", 0, "Output as PNG, 635 dpi"),
    (["--png", "--dpi=1016.5"], "o.ps", 0, "Output as PNG, 1016.5 dpi"),
    ([], "text.png", 1, "text.png< is no PostScript, PDF or PNG file !"),
    (["--copies=2"], "o.png", 2, "Option >--copies=2< takes a PostScript or PDF output, not a PNG !"),
    (["--paper=a4", "--png"], "o.ps", 2, "Option >--paper=a4< takes a PostScript or PDF output, not a PNG !"),
]


def refusals(top):
    ex = os.path.join(SRC, "examples")
    one, two = os.path.join(ex, "board-fill.ps"), os.path.join(ex, "board-nofill.ps")
    for args, name, status, words in REFUSALS:
        work = tempfile.mkdtemp(dir=top)
        out = os.path.join(work, name)
        if name == "text.png":
            with open(out, "w") as f:
                f.write("a letter\n")
        r = run(args + [one, two, out])
        text = said(r)
        if r.returncode != status or flat(words) not in flat(text):
            fail("%s %s: status %d, %s" % (" ".join(args), name, r.returncode, text[-200:]))
        if status == 0 and open(out, "rb").read(8) != SIGNATURE:
            fail("%s %s: no PNG written" % (" ".join(args), name))
        if name == "text.png" and open(out).read() != "a letter\n":
            fail("a file of another kind was replaced")
        shutil.rmtree(work)
    # A line the PNG cannot draw (an arc's cap that is none): said, the old file kept.
    work = tempfile.mkdtemp(dir=top)
    bad = os.path.join(work, "bad.ps")
    eagleplot.plot(bad, ["0 0 100000 0 5000 l", "50000 50000 20000 4000 0 90 5 a"])
    out = os.path.join(work, "old.png")
    with open(out, "wb") as f:
        f.write(SIGNATURE + b"old")
    r = run([bad, bad, out])
    words = "Line >50000 50000 20000 4000 0 90 5 a< cannot be drawn as PNG !"
    if r.returncode != 1 or flat(words) not in flat(said(r)):
        fail("a line the PNG cannot draw: status %d, %s" % (r.returncode, said(r)[-200:]))
    if open(out, "rb").read() != SIGNATURE + b"old":
        fail("a line the PNG cannot draw: the old file changed")
    shutil.rmtree(work)
    # Too large for a PNG, said with the pixels it would take: a board of ten kilometres, and
    # one of 50 m by 50 m, each side within the most but a bitmap of 700 GB in all, which would
    # take half an hour to write.
    work = tempfile.mkdtemp(dir=top)
    huge = os.path.join(work, "huge.ps")
    for line, pixels in (("0 0 100000000000 0 5000 l", "472440969 x 24"),
                         ("0 0 500000000 500000000 5000 l", "2362229 x 2362229")):
        eagleplot.plot(huge, [line])
        r = run([huge, huge, os.path.join(work, "huge.png")])
        words = "is too large for a PNG at >1200< dpi !The board takes %s pixels" % pixels
        if r.returncode != 2 or flat(words) not in flat(said(r)) or os.listdir(work) != ["huge.ps"]:
            fail("a board too large: status %d, %s" % (r.returncode, said(r)[-200:]))
    shutil.rmtree(work)
    # An existing PNG is replaced.
    work = tempfile.mkdtemp(dir=top)
    out = os.path.join(work, "old.png")
    with open(out, "wb") as f:
        f.write(SIGNATURE + b"old")
    r = run([one, two, out])
    if r.returncode != 0 or readpng(out)[0].width < 100:
        fail("an old PNG: status %d" % r.returncode)
    shutil.rmtree(work)


def owndeflate(top):
    """The build without zlib: its PNG compressed by VARNOK's own deflate, the same pixels."""
    ex = os.path.join(SRC, "examples")
    work = tempfile.mkdtemp(dir=top)
    for name in ("board-%s.ps", "board-%s.eps"):
        one, two = os.path.join(ex, name % "fill"), os.path.join(ex, name % "nofill")
        outs = [os.path.join(work, "zlib.png"), os.path.join(work, "own.png")]
        for out, binary in zip(outs, (BIN, STORED)):
            r = run(["--negative", one, two, out], binary=binary)
            if r.returncode != 0:
                fail("%s without zlib: status %d" % (name, r.returncode))
                return
        image, _ = readpng(outs[1])
        if os.path.getsize(outs[1]) * 20 > image.width * image.height // 8:
            fail("%s without zlib: %d bytes, hardly compressed" % (name, os.path.getsize(outs[1])))
        checked = subprocess.run(["pngcheck", outs[1]], capture_output=True, text=True)
        if checked.returncode != 0:
            fail("%s without zlib: pngcheck: %s" % (name, checked.stdout.strip()))
        if readpng(outs[0])[0].pixels != readpng(outs[1])[0].pixels:
            fail("%s without zlib: other pixels" % name)
    shutil.rmtree(work)


def main():
    top = tempfile.mkdtemp(prefix="png_test.")
    try:
        renders(top)
        measures(top)
        hairlines(top)
        canvas(top)
        refusals(top)
        if STORED:
            owndeflate(top)
    finally:
        shutil.rmtree(top, ignore_errors=True)
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("PNG outputs as Ghostscript renders them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
