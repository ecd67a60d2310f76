#!/usr/bin/env python3
"""The drill file read back. For the example pair of every layout (one page, three pages,
EPS) and a board-shaped plot: the file read here gives the second plot's holes, once each,
moved to the board's lower left corner, exact to the plot's unit, with one tool per
diameter in ascending order; Debian's gerbv opens it, renders it and reads the same hits;
the sorted output is the plain run's; the print aids leave the drill file as it is; the
path is no longer than nearest neighbour's. (The names refused, the failures that keep
both old files and a plot without holes are drillfile_test.cpp's, on every platform.)

    drill_test.py VARNOK SOURCE-DIR
"""
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

BIN, SRC = os.path.abspath(sys.argv[1]), sys.argv[2]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import eagleplot  # noqa: E402

if shutil.which("gerbv") is None:
    print("SKIP: gerbv is not installed; make deps installs it")
    sys.exit(77)

failed = 0


def check(what, ok):
    global failed
    print(("ok: " if ok else "FAILED: ") + what)
    failed += 0 if ok else 1
    return ok


def run(work, args, env=None):
    said = subprocess.run([BIN] + args, cwd=work, capture_output=True, env=dict(os.environ, TERM="dumb", **(env or {})))
    return said.returncode, said.stderr.decode(errors="replace")


def lines(path):
    """The drawing lines of a plot, every page's."""
    text = open(path, "rb").read().decode("latin-1")
    return [line.split() for line in text.split("\r\n") if line and line[0] not in "%/"]


def expected(one, two):
    """The second plot's holes (diameter, x, y) in units, once each and moved to the corner of
    the board's outline (the outermost lines of both plots), and that corner's board size."""
    ends = []
    for line in lines(one) + lines(two):
        if line[-1] == "l" and len(line) == 6:
            x1, y1, x2, y2, w = (float(v) for v in line[:5])
            ends += [(min(x1, x2) - w / 2, min(y1, y2) - w / 2, max(x1, x2) + w / 2, max(y1, y2) + w / 2)]
    x0, y0 = min(e[0] for e in ends), min(e[1] for e in ends)
    size = (max(e[2] for e in ends) - x0, max(e[3] for e in ends) - y0)
    holes = {(round(float(l[2])), round(float(l[0]) - x0), round(float(l[1]) - y0))
             for l in lines(two) if l[-1] == "h" and len(l) == 4 and float(l[2]) > 0}
    return sorted(holes), size


def readdrill(path):
    """The drill file as a reader takes it: its tools (number: diameter in units), its hits
    (tool, x, y in units) in order, its comments; every number with four decimals."""
    text = open(path, "rb").read().decode("ascii")
    assert text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""), "lines end in CR LF"
    rows = text[:-2].split("\r\n")
    assert rows[0] == "M48" and rows[-1] == "M30", (rows[0], rows[-1])
    end = rows.index("%")
    comments = [r for r in rows[1:end] if r.startswith(";")]
    header = [r for r in rows[1:end] if not r.startswith(";")]
    assert header[0] == "METRIC", header[0]
    units = lambda mm: round(float(mm) * 10000)
    tools = {}
    for row in header[1:]:
        m = re.fullmatch(r"T(\d\d+)C(\d+\.\d{4})", row)
        assert m, row
        tools[int(m[1])] = units(m[2])
    hits, tool = [], None
    for row in rows[end + 1:-1]:
        if row in ("G90", "G05"):
            continue
        m = re.fullmatch(r"T(\d\d+)", row)
        if m:
            tool = int(m[1])
            continue
        m = re.fullmatch(r"X(-?\d+\.\d{4})Y(-?\d+\.\d{4})", row)
        assert m and tool in tools, row
        hits.append((tool, units(m[1]), units(m[2])))
    return tools, hits, comments


def png(path):
    """The share of a PNG's pixels that are not its first pixel's colour (8-bit RGB or RGBA)."""
    data = open(path, "rb").read()
    at, idat, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        n, name = struct.unpack(">I4s", data[at:at + 8])
        if name == b"IHDR":
            width, height, _, kind = struct.unpack(">IIBB", data[at + 8:at + 18])
        elif name == b"IDAT":
            idat += data[at + 8:at + 8 + n]
        at += 12 + n
    bpp = 4 if kind == 6 else 3
    raw, stride, prior, pixels = zlib.decompress(idat), width * bpp, bytearray(width * bpp), bytearray()
    for row in range(height):
        f, line = raw[row * (stride + 1)], bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            a, b, c = line[i - bpp] if i >= bpp else 0, prior[i], prior[i - bpp] if i >= bpp else 0
            p = a + b - c
            paeth = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth)[f]) & 0xFF
        pixels += line
        prior = line
    first = pixels[:3]
    other = sum(1 for i in range(0, len(pixels), bpp) if pixels[i:i + 3] != first)
    return other / (width * height)


def gerbv(work, path):
    """What gerbv makes of the file: whether it rendered it without a complaint, and the hits
    it reads (tool diameter, x, y in units, as its own drill export gives them in inches)."""
    picture, again = path + ".png", path + ".gerbv"
    said = subprocess.run(["gerbv", "--export=png", "--dpi=200", "--background=#ffffff", "--output=" + picture, path],
                          cwd=work, capture_output=True, text=True, timeout=300)
    complaint = (said.stdout + said.stderr).strip()
    rendered = said.returncode == 0 and not complaint and os.path.exists(picture) and png(picture) > 0.0001
    subprocess.run(["gerbv", "--export=drill", "--output=" + again, path], cwd=work, capture_output=True, timeout=300)
    text = open(again).read().split()
    assert "INCH,TZ" in text, text[:3]
    inch = lambda v: float(v) * 254000
    tools, hits, tool = {}, [], None
    for row in text:
        if m := re.fullmatch(r"T(\d+)C([\d.]+)", row):
            tools[m[1]] = inch(m[2])
        elif m := re.fullmatch(r"T(\d+)", row):
            tool = tools[m[1]]
        elif m := re.fullmatch(r"X(-?\d+)Y(-?\d+)", row):
            hits.append((tool, inch(m[1]) / 10000, inch(m[2]) / 10000))
    return rendered, complaint, hits


def nearest(hits):
    """The travel of nearest neighbour from the origin, a tie to the lower x, then y."""
    left, at, length = set(hits), (0, 0), 0.0
    while left:
        best = min(left, key=lambda h: ((h[0] - at[0]) ** 2 + (h[1] - at[1]) ** 2, h[0], h[1]))
        length += math.dist(at, best)
        left.remove(best)
        at = best
    return length


def travel(hits):
    length, at = 0.0, (0, 0)
    for h in hits:
        length += math.dist(at, h)
        at = h
    return length


def drillfile(work, what, one, two, shown_nn=False):
    """A pair sorted with and without --drill-file, and its drill file held to the plot."""
    at = what + ": "
    plain_status, _ = run(work, [one, two, "plain.ps"])
    status, screen = run(work, ["--drill-file=board.drl", one, two, "sorted.ps"])
    if not check(at + "sorted with --drill-file (status %d)" % status, status == 0 and plain_status == 0):
        print(screen)
        return None
    check(at + "the sorted output is the plain run's",
          open(os.path.join(work, "sorted.ps"), "rb").read() == open(os.path.join(work, "plain.ps"), "rb").read())
    path = os.path.join(work, "board.drl")
    tools, hits, comments = readdrill(path)
    holes, size = expected(os.path.join(work, one), os.path.join(work, two))
    got = sorted((tools[t], x, y) for t, x, y in hits)
    check(at + "%d hits, each a hole of the plot moved to the board's corner, once each" % len(hits),
          got == holes and len(set(hits)) == len(hits))
    diameters = [tools[t] for t in sorted(tools)]
    check(at + "one tool per diameter, ascending from T01: %s" % diameters,
          diameters == sorted({h[0] for h in holes}) and sorted(tools) == list(range(1, len(tools) + 1)))
    order = [t for t, _, _ in hits]
    check(at + "each tool's hits together, in the tools' order", order == sorted(order))
    board = "; Board: %.4f x %.4f mm" % (size[0] / 10000, size[1] / 10000)
    check(at + "the header comments say the board's size: " + board, board in comments)
    table = [c for c in comments if re.match(r";   T\d+ ", c)]
    check(at + "the header comments hold the whole table",
          len(table) == len(tools) and all(c.split()[1:3] == ["T%02d" % t, "%.4f" % (tools[t] / 10000)]
                                           and int(c.split()[4]) == order.count(t) for c, t in zip(table, sorted(tools))))
    row = [r for r in screen.splitlines() if r.startswith("Drill file: ")]
    check(at + "one row on the screen, within 80 columns: %s" % row,
          len(row) == 1 and len(row[0]) < 80 and row[0].startswith("Drill file: %d holes, %d diameter" % (len(hits), len(tools))))
    rendered, complaint, read = gerbv(work, path)
    check(at + "gerbv renders it" + (": " + complaint if complaint else ""), rendered)
    # gerbv's export has four decimals of an inch for a hit, three for a diameter: 0.00005 in
    # is 12.7 units.
    close = len(read) == len(hits) and all(abs(a - c) <= 13 and abs(b - d) <= 13 and abs(r - tools[t]) <= 128
                                           for (r, a, b), (t, c, d) in zip(read, hits))
    check(at + "gerbv reads the same %d hits in the same order" % len(read), close)
    return tools, hits


with tempfile.TemporaryDirectory() as work:
    for name in os.listdir(os.path.join(SRC, "examples")):
        shutil.copy(os.path.join(SRC, "examples", name), work)
    for layout in (".ps", "-3pages.ps", ".eps"):
        drillfile(work, "example" + layout, "board-fill" + layout, "board-nofill" + layout)

    # A board-shaped plot: parts on the grid, vias, mounting holes, and a hole of diameter 0,
    # which is none.
    fill, nofill = eagleplot.board(7)
    nofill.append("500000 400000 0 h")
    eagleplot.plot(os.path.join(work, "shaped-fill.ps"), fill, extents=(-3000, -3000, 1003000, 803000),
                   page=(0.25, 0.25, 8.0, 10.5))
    eagleplot.plot(os.path.join(work, "shaped-nofill.ps"), nofill, extents=(-3000, -3000, 1003000, 803000),
                   page=(0.25, 0.25, 8.0, 10.5))
    made = drillfile(work, "a board-shaped plot", "shaped-fill.ps", "shaped-nofill.ps")
    if made:
        tools, hits = made
        for t in sorted(tools):
            path = [(x, y) for k, x, y in hits if k == t]
            mine, theirs = travel(path), nearest(path)
            check("a board-shaped plot: T%02d's %d hits travel %.1f mm, nearest neighbour %.1f mm"
                  % (t, len(path), mine / 10000, theirs / 10000), mine <= theirs + 1e-6)
        drill = open(os.path.join(work, "board.drl"), "rb").read()
        status, _ = run(work, ["--drill-file=aided.drl", "--scale=1.05", "--mirror", "--negative", "--drill-aid",
                               "shaped-fill.ps", "shaped-nofill.ps", "aided.ps"])
        check("a board-shaped plot: the print aids leave the drill file as it is",
              status == 0 and open(os.path.join(work, "aided.drl"), "rb").read() == drill)
sys.exit(1 if failed else 0)
