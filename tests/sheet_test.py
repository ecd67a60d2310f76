#!/usr/bin/env python3
"""The sheet seen in pixels: the example pairs (one page, EPS) and a plot turned on its page,
sorted with copies, in PostScript and PDF, rendered at 600 dpi. Each copy is held to the
single board's render (with the same aids) moved by its offset, at least 99.9 % of the
pixels equal, and the blank between copies to the gap asked for; the refusals are a table.

    sheet_test.py VARNOK SOURCE-DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pgm  # noqa: E402

BIN, SRC = os.path.abspath(sys.argv[1]), sys.argv[2]
for tool in ("gs", "pdftoppm", "qpdf", "pdfinfo"):
    if shutil.which(tool) is None:
        print("SKIP: %s is not installed; make deps installs it" % tool)
        sys.exit(77)

DPI = 600
K = DPI / 72  # pixels per point
MM = 72 / 25.4  # points
# What the examples' board reaches, its outline's lines included, across and up in mm as
# the EPS draws it; the PS plots draw it three times as large.
ACROSS, UP = 20100 * 0.0254 / 10, 15100 * 0.0254 / 10
failed = 0


def check(what, ok):
    global failed
    print(("ok: " if ok else "FAILED: ") + what)
    failed += 0 if ok else 1
    return ok


def readpgm(path):
    """The render at path, read and removed."""
    picture = pgm.readpgm(path)
    os.remove(path)
    return picture

def boundingbox(path):
    for line in open(path, "rb"):
        if line.startswith(b"%%BoundingBox:"):
            return [float(v) for v in line.split()[1:5]]
    return None


def sort(work, args, one, two, out):
    said = subprocess.run([BIN] + args + [one, two, out], cwd=work, env=dict(os.environ, TERM="dumb"),
                          capture_output=True)
    return said.returncode, said.stderr.decode(errors="replace")


def render(path, eps):
    """The first page, rendered by Ghostscript, as (width, height, pixels), and the point
    of the drawing's page that its top left pixel shows: (left, top). The picture's rows
    count from its bottom, the page's corner (an EPS's box's, which a PDF of it takes)."""
    box = boundingbox(path.replace(".pdf", ".eps" if eps else ".ps"))
    if eps:
        size = ["-dEPSCrop"]
    else:  # a PS plot's page, from the origin
        size = ["-dDEVICEWIDTHPOINTS=%d" % box[2], "-dDEVICEHEIGHTPOINTS=%d" % box[3], "-dFIXEDMEDIA"]
    base = path + ".pgm"
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r%d" % DPI] + size +
                   ["-dLastPage=1", "-sOutputFile=" + base, path], check=True, capture_output=True)
    picture = readpgm(base)
    left, bottom = (box[0], box[1]) if eps else (0, 0)
    return picture, (left, bottom + picture[1] / K)


def offsets(path):
    """The copies' offsets on the paper in points, as the sorted PostScript places them."""
    found = []
    for line in open(path, "rb"):
        m = re.match(rb"gsave (-?[0-9.]+) (-?[0-9.]+) translate\r\n$", line)
        if m:
            found.append((float(m.group(1)), float(m.group(2))))
    return found


def inkbox(picture):
    """Left, top, right, bottom (past the last) of the pixels not white."""
    width, height, pixels = picture
    box = None
    for row in range(height):
        line = pixels[row * width:(row + 1) * width]
        left = width - len(line.lstrip(b"\xff"))
        if left == width:
            continue
        right = len(line.rstrip(b"\xff"))
        box = (left, row, right, row + 1) if box is None else (min(box[0], left), box[1], max(box[2], right), row + 1)
    return box


def equalshare(single, sheet, dcol, drow):
    """The share of the single render's ink box, with a margin, that the sheet's render
    shows alike dcol, drow pixels away."""
    (w1, h1, p1), (w2, h2, p2) = single, sheet
    x0, y0, x1, y1 = inkbox(single)
    x0, y0, x1, y1 = max(x0 - 8, 0), max(y0 - 8, 0), min(x1 + 8, w1), min(y1 + 8, h1)
    if x0 + dcol < 0 or y0 + drow < 0 or x1 + dcol > w2 or y1 + drow > h2:
        return 0
    equal = 0
    for row in range(y0, y1):
        a = p1[row * w1 + x0:row * w1 + x1]
        at = (row + drow) * w2 + x0 + dcol
        b = p2[at:at + (x1 - x0)]
        if a == b:
            equal += len(a)
        else:
            equal += (int.from_bytes(a, "big") ^ int.from_bytes(b, "big")).to_bytes(len(a), "big").count(0)
    return equal / ((x1 - x0) * (y1 - y0))


def pitch(picture, across):
    """The pixels from the first copy's first column (across) or its lowest row to the
    next copy's: the blank between copies is the widest run of white between ink."""
    width, height, pixels = picture
    if across:
        inked = [any(pixels[r * width + c] != 255 for r in range(0, height, 2)) for c in range(width)]
    else:
        inked = [pixels[r * width:(r + 1) * width].count(255) != width for r in range(height)]
    if not across:
        inked.reverse()
    first = inked.index(True)
    widest, n, start = 0, 0, first
    for at in range(first, len(inked)):
        if not inked[at]:
            n += 1
            continue
        if n > widest:
            widest, start = n, at
        n = 0
    return start - first


def pdfheld(what, one, sheet, copies):
    """The PDF of copies holds the board's drawing once, drawn per copy: little larger than
    the single board's; clean to qpdf and drawn by poppler too."""
    grown = os.path.getsize(sheet) / os.path.getsize(one)
    check("%s.pdf: %d copies in %.2f times the single board's bytes" % (what, copies, grown), grown < 1.5)
    said = subprocess.run(["qpdf", "--check", sheet], capture_output=True, text=True)
    check(what + ".pdf: clean to qpdf --check", said.returncode == 0 and "WARNING" not in said.stdout + said.stderr)
    said = subprocess.run(["pdftoppm", "-r", "30", "-gray", "-singlefile", sheet, sheet + "-poppler"],
                          capture_output=True, text=True)
    check(what + ".pdf: poppler draws it without a word", said.returncode == 0 and said.stderr == "")
    if os.path.exists(sheet + "-poppler.pgm"):
        os.remove(sheet + "-poppler.pgm")


def sheetcase(work, what, one, two, args, extent, turned=False, eps=False, gapmm=5):
    """The sheet against the single board, each in PostScript and PDF; the gap measured
    as the copies' pitch on the paper less the board's extent along it (mm)."""
    suffix = ".eps" if eps else ".ps"
    single, said = sort(work, [a for a in args if not a.startswith(("--copies", "--gap"))], one, two, "one" + suffix)
    status, said = sort(work, args, one, two, "sheet" + suffix)
    if not check(what + ": sorted (%s)" % said.strip().splitlines()[-1:], single == 0 and status == 0):
        return
    moved = offsets(os.path.join(work, "sheet" + suffix))
    for kind in (suffix, ".pdf"):
        if kind == ".pdf":
            sort(work, [a for a in args if not a.startswith(("--copies", "--gap"))], one, two, "one.pdf")
            sort(work, args, one, two, "sheet.pdf")
            pdfheld(what, os.path.join(work, "one.pdf"), os.path.join(work, "sheet.pdf"), len(moved))
        (one_pic, (l1, t1)), (sheet_pic, (l2, t2)) = [render(os.path.join(work, n + kind), eps)
                                                     for n in ("one", "sheet")]
        for k, (dx, dy) in enumerate(moved):
            px, py = (dy, -dx) if turned else (dx, dy)
            dcol, drow = round((px + l1 - l2) * K), round((t2 - t1 - py) * K)
            share = equalshare(one_pic, sheet_pic, dcol, drow)
            check("%s%s: copy %d is the single board moved: %.4f of its pixels equal" % (what, kind, k + 1, share),
                  share >= 0.999)
        across = abs(moved[1][1] if turned else moved[1][0]) > 0
        got = pitch(sheet_pic, across) * 25.4 / DPI - extent
        check("%s%s: the copies' gap %.3f mm for %g" % (what, kind, got, gapmm), abs(got - gapmm) <= 0.05)


PAPERS = [("a4", 595.276, 841.89), ("letter", 612, 792), ("legal", 612, 1008), ("a3", 841.89, 1190.551),
          ("100x150mm", 283.465, 425.197)]


def papers(work):
    """Each paper as the page's size: in pdfinfo, and in the PostScript as Ghostscript takes
    it (its page device, not a size given it); an EPS plot on it a PostScript page with the
    board's lower left corner 10 mm in from the paper's."""
    for name, width, height in PAPERS:
        for one in ("board-fill.ps", "board-fill.eps"):
            if one.endswith(".ps") and name == "100x150mm":
                continue  # narrower than the board
            at = "--paper=%s on %s: " % (name, one)
            status, said = sort(work, ["--paper=" + name], one, one.replace("fill", "nofill"), "paper.pdf")
            info = subprocess.run(["pdfinfo", os.path.join(work, "paper.pdf")], capture_output=True, text=True).stdout
            size = re.search(r"Page size:\s+([0-9.]+) x ([0-9.]+) pts", info)
            check(at + "the PDF's page %s" % (size and size.groups(),),
                  status == 0 and size is not None and abs(float(size.group(1)) - width) < 0.01 and
                  abs(float(size.group(2)) - height) < 0.01)
            status, said = sort(work, ["--paper=" + name], one, one.replace("fill", "nofill"), "paper.ps")
            path = os.path.join(work, "paper.ps")
            first = open(path, "rb").readline() if status == 0 else b""
            check(at + "a PostScript page: %r" % first, first == b"%!PS-Adobe-3.0\r\n")
            check(at + "the screen says an EPS is one no more",
                  ("Output as a PostScript page on the paper, not EPS" in said) == one.endswith(".eps"))
            subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r72",
                            "-sOutputFile=" + path + ".pgm", path], check=True, capture_output=True)
            picture = readpgm(path + ".pgm")
            check(at + "Ghostscript's page %d x %d pixels at 72 dpi" % picture[:2],
                  picture[:2] == (round(width), round(height)))
            if one.endswith(".eps"):
                ink = inkbox(picture)
                corner = (ink[0] * 25.4 / 72, (picture[1] - ink[3]) * 25.4 / 72)
                check(at + "the board's corner 10 mm in: (%.2f, %.2f) mm" % corner,
                      all(abs(v - 10) <= 0.5 for v in corner))


def crosscentre(picture, col, row, reach):
    """The centre, in pixels, of the cross near (col, row): the middle of the rows and of
    the columns that hold its arms (more than half the ink of the fullest)."""
    width, height, pixels = picture
    c0, c1, r0, r1 = max(col - reach, 0), min(col + reach, width), max(row - reach, 0), min(row + reach, height)
    rows = [sum(1 for c in range(c0, c1) if pixels[r * width + c] < 128) for r in range(r0, r1)]
    cols = [sum(1 for r in range(r0, r1) if pixels[r * width + c] < 128) for c in range(c0, c1)]

    def middle(counts, start):
        top = max(counts)
        held = [i for i, n in enumerate(counts) if n > top / 2]
        return start + (held[0] + held[-1] + 1) / 2 if top else None

    return middle(cols, c0), middle(rows, r0)


def bothsides(work, what, args, suffix):
    """The sides of the EPS example: the marks of one side, its image mirrored, on the
    other's to 0.05 mm, and apart without the mirror; the screen's two columns."""
    out = "sides" + suffix
    status, said = sort(work, args + ["board-fill.eps", "board-nofill.eps"], "bottom-fill.eps", "bottom-nofill.eps",
                        out)
    if not check(what + ": sorted", status == 0):
        print(said)
        return
    check(what + ": the counts of both sides in two columns",
          re.search(r"Filtering \.\.\. +top +bottom", said) is not None and
          "   'Lines'    transformed: 13           11" in said and
          "   'Holes'    transformed: 6            6" in said)
    path = os.path.join(work, out)
    moved = offsets(os.path.join(work, "sides.eps")) if suffix == ".pdf" else offsets(path)
    if "--paper=a4" in args:  # the drawing moved on the paper first, then each side
        sx, sy = moved[0]
        moved = [(sx + x, sy + y) for x, y in moved[1:]]
    eps = suffix != ".ps" and "--paper=a4" not in args
    picture, (left, top) = render(path, eps) if suffix != ".pdf" else render(path, True)
    x0, y0, x1, y1 = (v * 0.0072 for v in (-50, -50, 20050, 15050))  # the board, in points
    out4 = 4 * MM
    corners = [(x0 - out4, y0 - out4), (x1 + out4, y0 - out4), (x0 - out4, y1 + out4)]
    sides = []
    for k, (dx, dy) in enumerate(moved):
        mirrored = k == (0 if "--mirror" in args else 1)
        marks = []
        for cx, cy in corners:
            if mirrored:
                cx = x0 + x1 - cx
            col, row = round((cx + dx - left) * K), round((top - cy - dy) * K)
            marks.append(crosscentre(picture, col, row, round(2 * MM * K)))
        sides.append(marks)
    width = picture[0]
    # The bottom's sheet turned over: its image mirrored left to right.
    top_marks, bottom_marks = sides
    turned = [(width - c, r) for c, r in bottom_marks]

    def apart(a, b):
        """The largest difference, in mm, between the vectors from each side's first mark."""
        va = [(c - a[0][0], r - a[0][1]) for c, r in a]
        vb = [(c - b[0][0], r - b[0][1]) for c, r in b]
        return max(max(abs(p[0] - q[0]), abs(p[1] - q[1])) for p, q in zip(va, vb)) * 25.4 / DPI

    found = all(c is not None and r is not None for marks in sides for c, r in marks)
    check(what + ": the marks meet once one side is turned over: %.3f mm" % apart(top_marks, turned),
          found and apart(top_marks, turned) <= 0.05)
    check(what + ": and miss each other on a sheet laid the wrong way: %.2f mm" % apart(top_marks, bottom_marks),
          found and apart(top_marks, bottom_marks) > 5)


def sidesrefused(work):
    """Both sides refused, or a pair that fails its checks, named: the status, the message,
    nothing written."""
    top = ["board-fill.eps", "board-nofill.eps"]
    bottom = ["bottom-fill.eps", "bottom-nofill.eps"]
    table = [
        (top + bottom[:1], 2, "VARNOK needs three file names, 4 given !"),
        (top + bottom + ["x.eps"], 2, "VARNOK needs three file names, 6 given !"),
        (["--copies=2"] + top + bottom, 2, "Option >--copies=2< takes the plots of one side, not of both !"),
        (["board-fill.ps", "board-nofill.ps", "board-fill.ps", "board-nofill.ps"], 2,
         "The two sides do not fit on the page of >board-fill.ps< !"),
        (["board-fill-3pages.ps", "board-nofill-3pages.ps"] * 2, 2,
         "The two sides go on one page, >board-fill-3pages.ps< has several !"),
        (top + bottom[::-1], 1, "Files >bottom-nofill.eps< and >bottom-fill.eps< seem swapped !"),
        (top + ["board-fill.ps", "board-nofill.ps"], 1, "Files >board-fill.eps< and >board-fill.ps< differ in kind"),
        (top + ["sheet_test.txt", "bottom-nofill.eps"], 1, "No EAGLE - Postcript - File !"),
        (top + ["other-fill.eps", "other-nofill.eps"], 1,
         "Files >board-fill.eps< and >other-fill.eps< are plots of two boards !"),
    ]
    open(os.path.join(work, "sheet_test.txt"), "w").write("not a plot\n")
    for kind in ("fill", "nofill"):  # a pair of another board
        other = open(os.path.join(work, "bottom-%s.eps" % kind), "rb").read()
        other = other.replace(b"%%Title: VARNOK example board", b"%%Title: another board")
        open(os.path.join(work, "other-%s.eps" % kind), "wb").write(other)
    for names, wanted, message in table:
        out = os.path.join(work, "refused.eps")
        said = subprocess.run([BIN] + names + [out], cwd=work, env=dict(os.environ, TERM="dumb"), capture_output=True)
        screen = said.stderr.decode(errors="replace")
        check("both sides %s: status %d and >%s<" % (" ".join(names), wanted, message),
              said.returncode == wanted and message in screen and not os.path.exists(out))


def refusals(work):
    """Copies that cannot go on the sheet, and bad values: exit status 2, the message,
    nothing written."""
    table = [
        (["--copies=3"], "board-fill.ps", "Option >--copies=3< does not fit on the page: 2 would !"),
        (["--copies=2x2"], "board-fill.ps", "Option >--copies=2x2< does not fit on the page: 1x2 would !"),
        (["--copies=2", "--gap=20"], "board-fill.ps", "Option >--copies=2< does not fit on the page: 1 would !"),
        (["--copies=2"], "board-fill-3pages.ps",
         "Option >--copies=2< takes one page, >board-fill-3pages.ps< has several !"),
        (["--copies=0"], "board-fill.ps", "Option >--copies=0< out of range: from 1 to 100 copies !"),
        (["--copies=11x10"], "board-fill.ps", "Option >--copies=11x10< out of range: from 1 to 100 copies !"),
        (["--copies=2y2"], "board-fill.ps", "Option >--copies=2y2< has a bad value !"),
        (["--copies=2", "--gap=51mm"], "board-fill.ps", "Option >--gap=51mm< out of range: GAP from 0mm to 50mm !"),
        (["--gap=3"], "board-fill.ps", "Option >--gap=3< needs --copies !"),
        (["--copies=2", "--copies=3"], "board-fill.ps", "Option >--copies=3< given twice !"),
        (["--paper=100x150mm"], "board-fill.ps", "Option >--paper=100x150mm< is too small for the drawing of"),
        (["--paper=a4", "--copies=2x2"], "board-fill.ps", "Option >--copies=2x2< does not fit on the page: 1x2 would"),
        (["--paper=a5"], "board-fill.ps", "Option >--paper=a5< has a bad value !"),
        (["--paper=40x150mm"], "board-fill.eps", "Option >--paper=40x150mm< out of range: each side from 50mm"),
    ]
    for args, one, message in table:
        out = os.path.join(work, "refused.ps")
        status, said = sort(work, args, one, one.replace("fill", "nofill"), out)
        check("%s on %s: refused with status 2 and >%s<" % (" ".join(args), one, message),
              status == 2 and message in said and "VARNOK --help shows the usage." in said and not os.path.exists(out))


with tempfile.TemporaryDirectory() as work:
    for name in os.listdir(os.path.join(SRC, "examples")):
        shutil.copy(os.path.join(SRC, "examples", name), work)
    sheetcase(work, "one page, 2 copies", "board-fill.ps", "board-nofill.ps", ["--copies=2"], UP * 3)
    sheetcase(work, "one page, 1x2, gap 4 mm, mirror and negative", "board-fill.ps", "board-nofill.ps",
              ["--copies=1x2", "--gap=4", "--mirror", "--negative"], UP * 3, gapmm=4)
    sheetcase(work, "EPS, 2x2, gap 3 mm, drill aid", "board-fill.eps", "board-nofill.eps",
              ["--copies=2x2", "--gap=3mm", "--drill-aid"], ACROSS, eps=True, gapmm=3)

    # Turned on a page wide enough for two across: the board's x down the paper, its y
    # across, the copies across it.
    for kind in ("fill", "nofill"):
        text = open(os.path.join(work, "board-%s.ps" % kind), "rb").read()
        text = text.replace(b"/RotateDrawing 0 0 ne def", b"/RotateDrawing 1 0 ne def")
        text = text.replace(b"/PageWidth  7.125 inch def", b"/PageWidth  10 inch def")
        text = text.replace(b"%%BoundingBox: 0 0 612 792", b"%%BoundingBox: 0 0 846 792")
        open(os.path.join(work, "turned-%s.ps" % kind), "wb").write(text)
    sheetcase(work, "turned on its page, 2 copies", "turned-fill.ps", "turned-nofill.ps", ["--copies=2"], UP * 3,
              turned=True)
    papers(work)

    # The bottom side of the EPS board: two of its tracks left out, the rest as the top.
    text = open(os.path.join(work, "board-fill.eps"), "rb").read()
    text = text.replace(b"76200 101600 254000 101600 7620 l\r\n", b"").replace(b"76200 152400 177800 152400 7620 l\r\n", b"")
    open(os.path.join(work, "bottom-fill.eps"), "wb").write(text)
    shutil.copy(os.path.join(work, "board-nofill.eps"), os.path.join(work, "bottom-nofill.eps"))
    bothsides(work, "both sides, EPS", [], ".eps")
    bothsides(work, "both sides, --mirror, EPS", ["--mirror"], ".eps")
    bothsides(work, "both sides, EPS as PDF", ["--negative"], ".pdf")
    bothsides(work, "both sides, EPS on A4", ["--paper=a4"], ".ps")
    sidesrefused(work)
    refusals(work)
sys.exit(1 if failed else 0)
