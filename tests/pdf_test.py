#!/usr/bin/env python3
"""The sorted plot as PDF, held to the sorted PostScript: the example pair of every
layout and generated plots in EAGLE's form (one page, tiles, rotated, rotated tiles, EPS),
with each print aid and all at once, written as both; every PDF clean to qpdf --check, of the
pages and page size pdfinfo says the sorted PostScript has, and its picture, rendered at
600 dpi by Ghostscript and by pdftoppm, held to Ghostscript's render of the sorted
PostScript on the same page. Then a plot without a %%BoundingBox, the title and fixed
creation dates, a PDF to standard output, the screen, prologs in EAGLE's form and not (a
table of prologs that draw otherwise or give no page), lines the PDF cannot draw (one of an
operator the prolog lacks), body lines that set the
cap and objects at negative coordinates, a pair larger than a read, whose PDF is drawn on
threads; the ruler's 100 mm and 4 in measured in pixels. Given the build of another
machine, the PostScript and PDF of every layout and aid, and a table of PNGs, copies, papers
and both sides, are held byte for byte to the reference build's (the x86-64 one).

    pdf_test.py VARNOK PIXELCOMPARE SOURCE-DIR [REFERENCE-VARNOK]
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import struct
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import eagleplot  # noqa: E402
from pgm import readpgm  # noqa: E402

BIN, PIXELCOMPARE, SRC = sys.argv[1], sys.argv[2], sys.argv[3]
REFERENCE = sys.argv[4] if len(sys.argv) > 4 else None
# The creation date of the files held to the reference build's.
EPOCH = {"SOURCE_DATE_EPOCH": "1767225600"}
for tool in ("gs", "qpdf", "pdfinfo", "pdftoppm"):
    if shutil.which(tool) is None:
        print("SKIP: %s is not installed; make deps installs it" % tool)
        sys.exit(77)

DPI = 600
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def run(args, env=None, stdout=subprocess.DEVNULL, cwd=None, binary=None):
    e = dict(os.environ, **(env or {}))
    e.pop("TERM", None)
    return subprocess.run([binary or BIN] + args, env=e, stdout=stdout, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, timeout=300, cwd=cwd)


def uncompressed(path):
    """The output with what it compresses uncompressed, the same for the same drawing whether
    zlib, libdeflate or VARNOK's own deflate wrote it: a PDF as qpdf writes it with its
    streams uncompressed, a PNG with its rows inflated in place of its IDAT chunks."""
    data = open(path, "rb").read()
    if data.startswith(b"\x89PNG"):
        at, chunks, rows = 8, [data[:8]], b""
        while at + 8 <= len(data):
            n, kind = struct.unpack(">I4s", data[at:at + 8])
            if kind == b"IDAT":
                rows += data[at + 8:at + 8 + n]
            else:
                chunks.append(data[at:at + 12 + n])
            at += 12 + n
        return b"".join(chunks) + zlib.decompressobj().decompress(rows)
    to = path + ".qdf"
    subprocess.run(["qpdf", "--qdf", "--object-streams=disable", "--stream-data=uncompress", "--deterministic-id",
                    path, to], check=True)
    data = open(to, "rb").read()
    os.remove(to)
    return data


def samebytes(case, args, outs, cwd=None):
    """Each output the same bytes as the reference build writes for the same arguments (a
    PDF or PNG once both are uncompressed, where the builds compress otherwise: libdeflate,
    zlib, or VARNOK's own deflate on a target without either)."""
    for out in outs:
        theirs = os.path.join(os.path.dirname(out), "reference-" + os.path.basename(out))
        if run(args + [theirs], EPOCH, binary=REFERENCE, cwd=cwd).returncode != 0:
            fail("%s: the reference build failed on %s" % (case, os.path.basename(out)))
            continue
        mine, want = open(out, "rb").read(), open(theirs, "rb").read()
        if mine != want and mine.startswith((b"%PDF", b"\x89PNG")):
            mine, want = uncompressed(out), uncompressed(theirs)
        if mine != want:
            at = next((i for i, (a, b) in enumerate(zip(mine, want)) if a != b), min(len(mine), len(want)))
            fail("%s: %s differs from the reference build's at byte %d of %d: %r, not %r" % (
                case, os.path.basename(out), at, len(want), mine[at:at + 40], want[at:at + 40]))


def said(r):
    """The last lines of a run's screen, where it says how it ended."""
    return " | ".join(r.stderr.decode(errors="replace").strip().splitlines()[-3:])


def pdfinfo(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", out, re.M).group(1))
    w, h = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", out, re.M).groups()
    title = re.search(r"^Title:\s+(.*)$", out, re.M)
    return pages, (float(w), float(h)), title.group(1) if title else None


def qpdfcheck(path):
    r = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
    if r.returncode != 0 or "WARNING" in r.stdout + r.stderr:
        fail("qpdf --check %s: %s" % (path, (r.stdout + r.stderr).strip()[:400]))


def box(ps):
    with open(ps, "rb") as f:
        m = re.search(rb"^%%BoundingBox: (\S+) (\S+) (\S+) (\S+)", f.read(), re.M)
    return tuple(float(v) for v in m.groups())


def compare(case, ps, pdf, eps, pages, size):
    """Renders the sorted PostScript and the PDF, and holds each page of the PDF's renders
    to the PostScript's."""
    work = os.path.dirname(pdf)
    gs = ["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r%d" % DPI]
    page = ["-dEPSCrop"] if eps else ["-dDEVICEWIDTHPOINTS=%g" % size[0], "-dDEVICEHEIGHTPOINTS=%g" % size[1],
                                      "-dFIXEDMEDIA"]
    subprocess.run(gs + page + ["-sOutputFile=" + os.path.join(work, "ref-%d.pgm"), ps], check=True)
    subprocess.run(gs + ["-sOutputFile=" + os.path.join(work, "gs-%d.pgm"), pdf], check=True)
    subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", "-aa", "no", "-aaVector", "no", "-forcenum", pdf,
                    os.path.join(work, "pp")], check=True)
    digits = len(str(pages))
    # pdftoppm paints a pixel whose centre an object covers, Ghostscript one that it
    # touches at all, and on a page that is no whole number of pixels each lays the page
    # on its pixels its own way: their edges differ by a pixel, so that the share of equal
    # pixels follows how much edge the drawing has (99.3% on the small EPS example, 99.9%
    # and more on the boards of a letter page). pdftoppm's render is held to 99%, every
    # difference at an edge; Ghostscript's to 99.9%.
    for n in range(1, pages + 1):
        ref = os.path.join(work, "ref-%d.pgm" % n)
        for render in (os.path.join(work, "gs-%d.pgm" % n), os.path.join(work, "pp-%0*d.pgm" % (digits, n))):
            minimum = "0.999" if "/gs-" in render else "0.99"
            r = subprocess.run([PIXELCOMPARE, ref, render, minimum], capture_output=True, text=True)
            if r.returncode != 0:
                fail("%s, page %d, %s: %s" % (case, n, os.path.basename(render), r.stdout.strip() + r.stderr.strip()))
    for name in os.listdir(work):
        if name.endswith(".pgm"):
            os.remove(os.path.join(work, name))


# Boards of 18 cm by 12 cm (45 cm for the tiles) on letter-sized pages, as EAGLE plots them.
BOARD = (0, 0, 1800000, 1200000)
PAGE = dict(box=(0, 0, 576, 810), page=(0.25, 0.25, 7.75, 11.0), extents=BOARD)
TILES = dict(PAGE, extents=(0, 0, 4500000, 1200000), pages=((0, 0), (0, 1), (0, 2)))
LAYOUTS = {
    # name: plot() arguments of the pair, and in "body" shapes() arguments of the first plot's
    "ps": PAGE,
    "tiles": TILES,
    # Tracks of one width alone: each page starts with the width the page before ended with.
    "tiles-one-width": dict(TILES, body=dict(kinds="l", widths=[20000])),
    "rotated": dict(PAGE, rotate=True),
    # Rotated tiles of two rows and two columns, the last left out: the drawing's x down the
    # paper by the page's height, its y across by the page's width.
    "rotated-tiles": dict(PAGE, rotate=True, extents=(0, 0, 5080000, 3048000), pages=((0, 0), (0, 1), (1, 0))),
    "eps": dict(box=(0, 0, 530, 360), extents=BOARD, eps=True),
}
# All the aids at once last: on the PS layouts, whose boards start at the pages' left
# edge, the mirror puts the ruler past it (refused alike), so also without either.
AIDS = [[], ["--drill-aid"], ["--mirror"], ["--negative"], ["--scale=1.05,0.95"], ["--ruler"],
        ["--drill-aid=0.5mm", "--mirror", "--negative", "--scale=1.04"],
        ["--drill-aid=0.5mm", "--negative", "--scale=1.04", "--ruler"],
        ["--drill-aid=0.5mm", "--mirror", "--negative", "--scale=1.04", "--ruler"],
        # The spread either way, the toner white under the negative: less than 0.025 mm, as
        # the arcs are 0.05 mm narrow; at 0.02 mm the end of one wide butt-capped arc, which
        # Ghostscript strokes tilted (drawing/outline.cpp), falls a pixel farther out.
        ["--spread=0.015mm", "--ruler"], ["--spread=-0.02mm", "--drill-aid=0.5mm", "--scale=1.04"],
        ["--spread=0.015mm", "--negative", "--mirror"]]


def generated(work, name):
    """A generated pair of the layout, and its pages."""
    layout = dict(LAYOUTS[name])
    body = layout.pop("body", {})
    suffix = ".eps" if layout.get("eps") else ".ps"
    area = layout["extents"]
    count = 30 * area[2] * area[3] // (600000 * 400000)  # 30 objects on each 6 cm by 4 cm
    one, two = os.path.join(work, "fill" + suffix), os.path.join(work, "nofill" + suffix)
    eagleplot.plot(one, eagleplot.shapes(1, area, count=count, holes=False, **body), **layout)
    # A hole whose curve's end rounds to another unit where a multiply and an add are fused
    # into one (as GCC does on arm64 unless told not to).
    eagleplot.plot(two, eagleplot.shapes(2, area, count=count) + ["93160 30210 33020 h"], **layout)
    return one, two, len(layout.get("pages", ((0, 0),)))


# The example pairs: the names of their files, and their pages.
EXAMPLES = {"example": ("board-%s.ps", 1), "example-3pages": ("board-%s-3pages.ps", 3),
            "example-eps": ("board-%s.eps", 1)}


def layoutcase(top, name, aids):
    work = tempfile.mkdtemp(dir=top)
    if name in EXAMPLES:
        pattern, want = EXAMPLES[name]
        one, two = (os.path.join(SRC, "examples", pattern % kind) for kind in ("fill", "nofill"))
    else:
        one, two, want = generated(work, name)
    eps = one.endswith(".eps")
    ps, pdf = os.path.join(work, "sorted" + (".eps" if eps else ".ps")), os.path.join(work, "sorted.pdf")
    case = "%s %s" % (name, " ".join(aids) or "without aids")
    status = [run(aids + [one, two, out], EPOCH if REFERENCE else None).returncode for out in (ps, pdf)]
    if status[0] == 2 and status[1] == 2 and not os.path.exists(pdf):
        return  # an aid the plot cannot take: refused alike
    if status != [0, 0]:
        fail("%s: exit status %s for the PostScript and the PDF" % (case, status))
        return
    if REFERENCE:
        samebytes(case, aids + [one, two], (ps, pdf))
    qpdfcheck(pdf)
    pages, size, _ = pdfinfo(pdf)
    b = box(ps)
    wantsize = (b[2] - b[0], b[3] - b[1]) if eps else (b[2], b[3])
    if pages != want or abs(size[0] - wantsize[0]) > 0.01 or abs(size[1] - wantsize[1]) > 0.01:
        fail("%s: %d pages of %s, not %d of %s" % (case, pages, size, want, wantsize))
        return
    compare(case, ps, pdf, eps, pages, size)


# The PNG and the sheet, held to the reference build's: each row's options and plots (in the
# work directory: the example pairs, the EPS board's bottom side, a generated turned pair)
# and its outputs. The toner spread is among the layouts' aids.
SAMEROWS = [
    ("PNG", ["--dpi=600", "board-fill.ps", "board-nofill.ps"], ["out.png"]),
    ("PNG of a turned plot", ["--dpi=1200", "turned/fill.ps", "turned/nofill.ps"], ["out.png"]),
    ("PNG on a canvas with every aid", ["--png", "--dpi=1016.5", "--canvas=4500x6000", "--negative", "--mirror",
                                        "--ruler", "--drill-aid", "--spread=0.05mm", "board-fill.eps",
                                        "board-nofill.eps"], ["out.img"]),
    ("copies", ["--copies=2", "--mirror", "board-fill.ps", "board-nofill.ps"], ["out.ps", "out.pdf"]),
    ("copies in rows with every aid", ["--copies=2x2", "--gap=3", "--drill-aid", "--negative", "--ruler",
                                       "--scale=1.02", "--spread=0.03mm", "board-fill.eps", "board-nofill.eps"],
     ["out.eps", "out.pdf"]),
    ("paper", ["--paper=a4", "--copies=3", "board-fill.eps", "board-nofill.eps"], ["out.ps", "out.pdf"]),
    ("paper of a size of its own", ["--paper=100x150mm", "board-fill.eps", "board-nofill.eps"], ["out.ps", "out.pdf"]),
    ("both sides", ["board-fill.eps", "board-nofill.eps", "bottom-fill.eps", "bottom-nofill.eps"],
     ["out.eps", "out.pdf"]),
    ("both sides mirrored on a paper", ["--mirror", "--paper=a4", "--spread=0.03mm", "board-fill.eps",
                                        "board-nofill.eps", "bottom-fill.eps", "bottom-nofill.eps"],
     ["out.ps", "out.pdf"]),
]


def samerows(top):
    """The rows of SAMEROWS written by this build and by the reference build: the same."""
    work = tempfile.mkdtemp(dir=top)
    for name in ("board-fill.ps", "board-nofill.ps", "board-fill.eps", "board-nofill.eps"):
        shutil.copy(os.path.join(SRC, "examples", name), work)
    shutil.copy(os.path.join(SRC, "examples", "board-nofill.eps"), os.path.join(work, "bottom-nofill.eps"))
    with open(os.path.join(work, "board-fill.eps"), "rb") as f:
        top_side = f.read()
    with open(os.path.join(work, "bottom-fill.eps"), "wb") as f:
        f.write(top_side.replace(b"76200 101600 254000 101600 7620 l\r\n", b""))
    os.mkdir(os.path.join(work, "turned"))
    generated(os.path.join(work, "turned"), "rotated")
    for case, args, outs in SAMEROWS:
        outs = [os.path.join(work, out) for out in outs]
        status = [run(args + [out], EPOCH, cwd=work).returncode for out in outs]
        if status != [0] * len(outs):
            fail("%s: exit status %s" % (case, status))
            continue
        samebytes(case, args, outs, cwd=work)


def unboxed(top):
    """A plot without a %%BoundingBox: its pages the printable area with a margin on each
    side, as SelectPage places it (margins apart across and up)."""
    work = tempfile.mkdtemp(dir=top)
    one, two = os.path.join(work, "fill.ps"), os.path.join(work, "nofill.ps")
    layout = dict(box=None, page=(0.3, 0.5, 3.0, 2.5))
    eagleplot.plot(one, eagleplot.shapes(9, holes=False), **layout)
    eagleplot.plot(two, eagleplot.shapes(10), **layout)
    ps, pdf = os.path.join(work, "sorted.ps"), os.path.join(work, "sorted.pdf")
    for out in (ps, pdf):
        r = run([one, two, out])
        if r.returncode != 0:
            fail("a plot without a %%%%BoundingBox, %s: exit status %d" % (out, r.returncode))
            return
    qpdfcheck(pdf)
    pages, size, _ = pdfinfo(pdf)
    want = ((2 * 0.3 + 3.0) * 72, (2 * 0.5 + 2.5) * 72)
    if pages != 1 or abs(size[0] - want[0]) > 0.01 or abs(size[1] - want[1]) > 0.01:
        fail("a plot without a %%%%BoundingBox: %d pages of %s, not 1 of %s" % (pages, size, want))
        return
    compare("a plot without a %%BoundingBox", ps, pdf, False, 1, size)


def layouts(top):
    cases = [(name, aids) for name in list(LAYOUTS) + list(EXAMPLES) for aids in AIDS]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for f in [pool.submit(layoutcase, top, name, aids) for name, aids in cases]:
            f.result()


def pair(work, override=None, extra=(), **layout):
    one, two = os.path.join(work, "fill.ps"), os.path.join(work, "nofill.ps")
    title = "EAGLE Drawing (Ö) board.brd"
    eagleplot.plot(one, eagleplot.shapes(3, holes=False) + list(extra), title=title, override=override, **layout)
    eagleplot.plot(two, eagleplot.shapes(4), title=title, override=override, **layout)
    return one, two


def document(top):
    """Title, creation date from SOURCE_DATE_EPOCH, the same bytes twice, standard output."""
    work = tempfile.mkdtemp(dir=top)
    one, two = pair(work)
    a, b, c = (os.path.join(work, n) for n in ("a.pdf", "b.PDF", "c"))
    env = {"SOURCE_DATE_EPOCH": "1700000000"}
    run([one, two, a], env)
    run([one, two, b], env)
    with open(c, "wb") as f:
        r = run(["--pdf", one, two, "-"], env, stdout=f)
    if r.returncode != 0:
        fail("--pdf to standard output: exit status %d" % r.returncode)
    data = [open(p, "rb").read() for p in (a, b, c)]
    if not data[0].startswith(b"%PDF-") or data[0] != data[1] or data[0] != data[2]:
        fail("the PDF differs between a.pdf, b.PDF and standard output, or is none")
    qpdfcheck(a)
    info = subprocess.run(["pdfinfo", "-isodates", a], capture_output=True, text=True).stdout
    if "Title:           EAGLE Drawing (Ö) board.brd" not in info or "2023-11-14T22:13:20" not in info:
        fail("title or creation date not as the plot and SOURCE_DATE_EPOCH say:\n" + info)
    # Creation dates across a leap day, and of a leap day of a century.
    for epoch, date in (("1709251199", "2024-02-29T23:59:59"), ("1709251200", "2024-03-01T00:00:00"),
                        ("951825600", "2000-02-29T12:00:00"), ("0", "1970-01-01T00:00:00")):
        dated = os.path.join(work, "dated.pdf")
        run([one, two, dated], {"SOURCE_DATE_EPOCH": epoch})
        info = subprocess.run(["pdfinfo", "-isodates", dated], capture_output=True, text=True).stdout
        got = re.search(r"^CreationDate:\s+(\S+)", info, re.M)
        if not got or not got.group(1).startswith(date):
            fail("SOURCE_DATE_EPOCH=%s: creation date %s, not %s" % (epoch, got and got.group(1), date))
    if b"/PrintScaling /None" not in data[0]:
        fail("no /PrintScaling /None")
    # The example PDF of the Windows zip is what VARNOK writes of the example pair.
    example = os.path.join(work, "example.pdf")
    run([os.path.join(SRC, "examples", n) for n in ("board-fill.ps", "board-nofill.ps")] + [example],
        {"SOURCE_DATE_EPOCH": "1767225600"})
    # A build without zlib compresses its streams with its own deflate (their zlib header
    # says the fastest level, 78 01; zlib's level 4 says 78 5E), another PDF of the same
    # picture.
    written = open(example, "rb").read()
    if b"stream\n\x78\x01" not in written and written != open(os.path.join(SRC, "examples", "board-sorted.pdf"), "rb").read():
        fail("examples/board-sorted.pdf is not what VARNOK writes of the example pair "
             "(scripts/render-examples.sh remakes it)")


def screens(top):
    """The screen of a PDF run is that of the PostScript run, with a line more: with the
    aids on tiles too, whose lines the PDF draws from their plan but the total counts. Names
    relative to the work directory, so that its path wraps no row (in any TMPDIR)."""
    work = tempfile.mkdtemp(dir=top)
    one, two = pair(work)
    tilework = os.path.join(work, "tiles")
    os.mkdir(tilework)
    tiles = generated(tilework, "tiles")[:2]
    line = "Output as PDF, to print at 100%"
    for pair_, aids in (((one, two), []), (tiles, AIDS[-2])):
        names = [os.path.relpath(p, work) for p in pair_]
        ps = run(aids + names + ["x.ps"], cwd=work).stderr.decode()
        pdf = run(aids + names + ["x.pdf"], cwd=work).stderr.decode()
        if pdf.replace("x.pdf", "x.ps").replace(line + "\r\n", "").replace(line + "\n", "") != ps or line not in pdf:
            fail("the PDF run's screen is not the PostScript run's with %r:\n%s\n---\n%s" % (line, ps, pdf))


# Prologs not as EAGLE writes them: a definition put in place of EAGLE's, by name, and the
# operator the PDF refuses for it, or None where the PDF is made. A string read whole past
# its escaped parenthesis, so that the definition it is put before is the one refused.
PROLOGS = [
    ("a bar drawn otherwise", {"b": "/b { % a bar drawn otherwise\n   /an exch def /y2 exch def /x2 exch def "
                                    "/y1 exch def /x1 exch def\n   x1 EU y1 EU moveto x2 EU y2 EU lineto stroke } def"},
     "b"),
    ("a line binding its arguments in another order",
     {"l": eagleplot.definition("l").replace("/y2 exch def /x2 exch def", "/x2 exch def /y2 exch def")}, "l"),
    ("a string with an escaped parenthesis before the definitions",
     {"EU": "/Note (one \\( unmatched) def\r\n" + eagleplot.definition("EU")}, "EU"),
]


# Body lines the PDF cannot draw: (what, the definitions put in place of EAGLE's, lines
# added to the first plot's body, the line refused as a pattern).
UNDRAWN = [
    ("a line of too many numbers", None, ["1 2 3 4 5 6 l"], "1 2 3 4 5 6 l"),
    # The first plot's arcs, whose operator its prolog (in EAGLE's forms all the same) lacks.
    ("an arc of an operator the prolog does not define", {"a": ""}, [], r"[-0-9. ]+ a"),
]


def refusals(top):
    """A prolog whose operator is not EAGLE's: refused, the help, status 2, nothing written;
    its PostScript still made; one in EAGLE's form for all its other text made. A line the
    PDF cannot draw: status 1, the old PDF kept."""
    for what, override, refused in PROLOGS:
        work = tempfile.mkdtemp(dir=top)
        one, two = pair(work, override=override)
        out = os.path.join(work, "out.pdf")
        r = run(["fill.ps", "nofill.ps", "out.pdf"], cwd=work)
        screen = r.stderr.decode()
        if refused is None:
            if r.returncode != 0:
                fail("%s: status %d: %s" % (what, r.returncode, said(r)))
            else:
                qpdfcheck(out)
        else:
            msg = "File >fill.ps< defines >%s< otherwise than EAGLE: no PDF of it !" % refused
            if r.returncode != 2 or os.path.exists(out) or msg not in screen or "Syntax:" not in screen:
                fail("%s: status %d, %s: %s" % (what, r.returncode, "written" if os.path.exists(out) else "none",
                                                said(r)))
        if run([one, two, os.path.join(work, "out.ps")]).returncode != 0:
            fail("the PostScript of a plot with %s failed" % what)

    for what, override, extra, line in UNDRAWN:
        work = tempfile.mkdtemp(dir=top)
        out = os.path.join(work, "out.pdf")
        one, two = pair(tempfile.mkdtemp(dir=top), override=override, extra=extra)
        with open(out, "wb") as f:
            f.write(b"%PDF-1.4 the old PDF")
        r = run([one, two, out], cwd=work)
        if r.returncode != 1 or open(out, "rb").read() != b"%PDF-1.4 the old PDF" or \
                not re.search(r"Line >%s< cannot be drawn as PDF !" % line, r.stderr.decode()):
            fail("%s: status %d, screen:\n%s" % (what, r.returncode, r.stderr.decode()))
        if len(os.listdir(work)) != 1:
            fail("%s: files left beside the output: %s" % (what, sorted(os.listdir(work))))


def bothsorted(what, work, one, two):
    """The pair sorted as PostScript and as PDF in work, the PDF clean to qpdf --check: both
    paths, or None after the failure of a run."""
    ps, pdf = os.path.join(work, "sorted.ps"), os.path.join(work, "sorted.pdf")
    for out in (ps, pdf):
        r = run([one, two, out])
        if r.returncode != 0:
            fail("%s, %s: exit status %d: %s" % (what, os.path.basename(out), r.returncode, said(r)))
            return None
    qpdfcheck(pdf)
    return ps, pdf


def bodylines(top):
    """Body lines beyond the objects: "2 setlinecap" before tracks 6 mm wide, whose square
    ends the PDF draws as the PostScript does; tracks at negative coordinates, rounded to
    the content's micrometres as those at positive ones are, halves away from zero; a track
    and a circle of negative widths, which PostScript draws as wide as their positive."""
    work = tempfile.mkdtemp(dir=top)
    tracks = ["%d 100000 %d 300000 60000 l" % (x, x + 40000) for x in range(80000, 560000, 60000)]
    signed = ["-15 -25 -35 -45 100 l", "15 25 35 45 100 l", "-14 -16 -4 -6 100 l"]
    negative = ["100000 800000 500000 800000 -50800 l", "1200000 800000 150000 -30000 c"]
    one, two = pair(work, extra=["2 setlinecap"] + tracks + signed + negative)
    sorted_ = bothsorted("body lines", work, one, two)
    if sorted_ is None:
        return
    ps, pdf = sorted_
    plain = os.path.join(work, "plain.pdf")
    subprocess.run(["qpdf", "--stream-data=uncompress", pdf, plain], check=True)
    content = open(plain, "rb").read()
    for line, drawn in zip(signed, (b"\n-2 -3 m\n-4 -5 l\n", b"\n2 3 m\n4 5 l\n", b"\n-1 -2 m\n0 -1 l\n")):
        if drawn not in content:
            fail("%s: not drawn as %r in the PDF's content" % (line, drawn))
    # Ghostscript and poppler draw a negative width as PostScript does, other readers not.
    if re.search(rb"(^|\n)-[0-9.]+ w\n", content):
        fail("negative widths: written as such in the PDF's content")
    _, size, _ = pdfinfo(pdf)
    compare("2 setlinecap", ps, pdf, False, 1, size)


def largepair(top):
    """A pair larger than one read each, whose PDF is drawn in runs on threads of their own,
    grays set now and then between them: the picture that of the sorted PostScript."""
    work = tempfile.mkdtemp(dir=top)
    one, two = os.path.join(work, "fill.ps"), os.path.join(work, "nofill.ps")
    eagleplot.plot(one, eagleplot.shapes(5, count=12000, holes=False), box=PAGE["box"], page=PAGE["page"],
                   extents=BOARD)
    eagleplot.plot(two, eagleplot.shapes(6, count=12000), box=PAGE["box"], page=PAGE["page"], extents=BOARD)
    if os.path.getsize(one) <= 1 << 18:
        fail("the large pair fits in one read: %d bytes" % os.path.getsize(one))
    sorted_ = bothsorted("large pair", work, one, two)
    if sorted_ is not None:
        _, size, _ = pdfinfo(sorted_[1])
        compare("large pair", sorted_[0], sorted_[1], False, 1, size)


# Prologs that draw otherwise than EAGLE's, each refused as a PDF before anything is
# written: (what, the definitions put in place of EAGLE's, the name the refusal gives).
# A statement or definition at the top level comes after the octagon's definition.
D = eagleplot.definition
AFTER = lambda text: {"o": D("o") + "\n" + text}  # noqa: E731
MUTATIONS = [
    ("the page scaled", AFTER("0.5 0.5 scale"), "scale"),
    ("the page turned", AFTER("30 rotate"), "rotate"),
    ("a gray set", AFTER("0.5 setgray"), "setgray"),
    ("fill stroking", AFTER("/fill { stroke } bind def"), "fill"),
    ("moveto redefined", AFTER("/moveto { lineto } def"), "moveto"),
    ("arc redefined", AFTER("/arc { pop pop pop pop pop } def"), "arc"),
    ("setlinewidth redefined", AFTER("/setlinewidth { pop 0 setlinewidth } def"), "setlinewidth"),
    ("translate redefined", AFTER("/translate { pop pop } def"), "translate"),
    ("showpage redefined", AFTER("/showpage { } def"), "showpage"),
    ("def redefined", AFTER("/def { pop pop } bind def"), "def"),
    ("a line's x and y swapped", {"l": D("l").replace("x1 EU y1 EU", "y1 EU x1 EU")}, "l"),
    ("a line with an extra lineto", {"l": D("l").replace("lineto", "lineto 0 0 lineto")}, "l"),
    ("a bar's angle doubled", {"b": D("b").replace("an rotate", "an 2 mul rotate")}, "b"),
    ("a hole without the inverse gray", {"h": D("h").replace("1 exch sub ", "")}, "h"),
    ("a line bound", {"l": D("l").replace("} def", "} bind def")}, "l"),
    ("a line put in userdict", AFTER("userdict /l { pop pop pop pop pop } put"), "userdict"),
    ("a line drawn as a bar", AFTER("/l /b load def"), "l"),
    ("a line defined twice", AFTER(D("l")), "l"),
]


# Prologs in EAGLE's forms whose numbers give the PDF no page, refused alike: (what, the
# plot's layout, the name the refusal gives).
PAGELESS = [
    ("a page of no width", dict(page=(0.25, 0.25, 0, 2.5)), "PageWidth"),
    ("a page of no height", dict(page=(0.25, 0.25, 3.0, 0)), "PageHeight"),
    ("extents that hold no drawing", dict(extents=(600000, 0, 0, 400000)), "MinDrawX"),
    ("an EPS plot without its %%BoundingBox", dict(eps=True, box=None), "%%BoundingBox"),
]


def mutations(top):
    """Every mutation of the prolog refused with status 2, nothing written, its name said."""
    cases = [(what, dict(override=override), name) for what, override, name in MUTATIONS] + PAGELESS
    for what, layout, name in cases:
        work = tempfile.mkdtemp(dir=top)
        pair(work, **layout)
        r = run(["fill.ps", "nofill.ps", "out.pdf"], cwd=work)
        msg = "File >fill.ps< defines >%s< otherwise than EAGLE: no PDF of it !" % name
        if r.returncode != 2 or sorted(os.listdir(work)) != ["fill.ps", "nofill.ps"] or msg not in r.stderr.decode():
            fail("%s: status %d, files %s, screen:\n%s" % (what, r.returncode, sorted(os.listdir(work)),
                                                           r.stderr.decode()[-400:]))


def ticks(line):
    """The centres of the dark runs of a row or column of pixels."""
    return [(m.start() + m.end() - 1) / 2 for m in re.finditer(rb"[\x00-\x7f]+", line)]


def span(lines, count=11):
    """Of the lines given, those that cross count evenly spaced ticks (the tens of a 100 mm
    scale, of a 4 in one 5): the first tick's and the last's pixel."""
    found = []
    for line in lines:
        t = ticks(line)
        gaps = [b - a for a, b in zip(t, t[1:])]
        if len(t) == count and max(gaps) - min(gaps) <= 3:
            found.append((t[0], t[-1]))
    return found


def rulers(top):
    """The ruler's 100 mm across and up, measured on the renders of the PostScript and the
    PDF at 600 dpi, as printed, scaled and mirrored, and its zero ticks where the aids put
    them; and rulers that do not fit refused."""
    kmm = DPI / 25.4  # pixels per mm
    # The scale, and the mirror, which puts the ruler on the board's other side: the
    # extents then reach 50 mm left of the board to hold it.
    for scale, mirror in ((None, False), ((1.05, 0.95), False), (None, True)):
        work = tempfile.mkdtemp(dir=top)
        board = (0, 0, 600000, 400000)
        left = 50 if mirror else 0  # mm of the printable area left of the board
        layout = dict(box=(0, 0, 450, 522), page=(0.25, 0.25, 6.0, 7.0), extents=(-10000 * left,) + board[1:])
        frame = ["0 0 600000 0 0 l", "600000 0 600000 400000 0 l", "600000 400000 0 400000 0 l",
                 "0 400000 0 0 0 l"]
        one, two = os.path.join(work, "fill.ps"), os.path.join(work, "nofill.ps")
        # The objects well inside the frame, which alone makes the board's box.
        inside = (100000, 100000, 500000, 300000)
        eagleplot.plot(one, frame + eagleplot.shapes(5, inside, count=20, holes=False), **layout)
        eagleplot.plot(two, eagleplot.shapes(6, inside, count=20), **layout)
        aids = ["--ruler"] + (["--scale=%g,%g" % scale] if scale else []) + (["--mirror"] if mirror else [])
        fx, fy = scale or (1, 1)
        ps, pdf = os.path.join(work, "r.ps"), os.path.join(work, "r.pdf")
        for out in (ps, pdf):
            if run(aids + [one, two, out]).returncode != 0:
                fail("%s %s: exit status not 0" % (" ".join(aids), out))
                return
        qpdfcheck(pdf)
        gs = ["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r%d" % DPI]
        renders = {"gs of the PostScript": ps, "gs of the PDF": pdf, "pdftoppm": pdf}
        for name, source in renders.items():
            target = os.path.join(work, name.replace(" ", "-") + ".pgm")
            if name == "pdftoppm":
                subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", "-aa", "no", "-aaVector", "no", "-singlefile",
                                source, target[:-4]], check=True)
            else:
                subprocess.run(gs + ["-dDEVICEWIDTHPOINTS=450", "-dDEVICEHEIGHTPOINTS=522", "-dFIXEDMEDIA",
                                     "-sOutputFile=" + target, source], check=True)
            w, h, px = readpgm(target)
            os.remove(target)
            # The board's corner at the margins, 18 points (and the room left of it); the
            # scale across 111 mm above it (above the upright scale), the inch scale 10 mm
            # above that, the upright 6 mm right of its 60 mm (left of it, mirrored), each
            # crossed 3 mm from its baseline, where only the tens' ticks reach. The zero
            # ticks 1 mm in from the board's corner, or from its other one mirrored.
            x0, y0 = 18 * DPI / 72 + left * kmm, h - 18 * DPI / 72
            row = round(y0 - (111 + 3) * fy * kmm)
            inchrow = round(y0 - (121 + 3) * fy * kmm)
            column = round(x0 + (30 + (-39 if mirror else 39)) * fx * kmm)
            across = span(px[y * w:(y + 1) * w] for y in range(row - 30, row + 30))
            inches = span((px[y * w:(y + 1) * w] for y in range(inchrow - 30, inchrow + 30)), 5)
            rows = slice(w * round(y0 - 103 * fy * kmm), w * round(y0 + kmm))  # the upright scale alone
            up = span(px[rows][column + d::w] for d in range(-30, 30))
            zero = x0 + (59 if mirror else 1) * fx * kmm  # the scales across: their first tick, or last
            upzero = y0 - fy * kmm - rows.start // w  # the upright's last, in the rows of its slice
            for what, got, want, at, first in (("across", across, 100 * fx, zero, not mirror),
                                               ("4 in across", inches, 101.6 * fx, zero, not mirror),
                                               ("up", up, 100 * fy, upzero, False)):
                mm = [(b - a) / kmm for a, b in got]
                ends = [(a if first else b) for a, b in got]
                if got:
                    print("ruler %s, %s %s: %.3f to %.3f mm" % (" ".join(aids), name, what, min(mm), max(mm)))
                if not got or any(abs(v - want) > 0.05 for v in mm):
                    fail("ruler %s, %s %s: %s mm, not %.2f" % (" ".join(aids), name, what, mm[:3], want))
                elif any(abs(e - at) > 0.1 * kmm for e in ends):
                    fail("ruler %s, %s %s: its zero tick at pixel %s, not %.1f" % (" ".join(aids), name, what,
                                                                                   ends[:3], at))
    # Boards that leave the ruler no room: one as wide as its page, and one at its page's
    # left edge under the mirror, which puts the ruler left of it (unmirrored it fits, as
    # above). Refused, nothing written.
    small = dict(box=(0, 0, 450, 522), page=(0.25, 0.25, 6.0, 7.0))
    for aids, board, layout in ((["--ruler"], (0, 0, 1900000, 1200000), PAGE),
                                (["--mirror", "--ruler"], (0, 0, 600000, 400000), small)):
        work = tempfile.mkdtemp(dir=top)
        for name in ("fill.ps", "nofill.ps"):
            eagleplot.plot(os.path.join(work, name), ["0 0 %d %d 0 l" % board[2:]], **dict(layout, extents=board))
        out = os.path.join(work, "r.pdf")
        r = run(aids + ["fill.ps", "nofill.ps", "r.pdf"], cwd=work)
        if r.returncode != 2 or os.path.exists(out) or \
                "Option >--ruler< does not fit on the pages of >fill.ps< !" not in r.stderr.decode():
            fail("%s that does not fit: status %d, screen:\n%s" % (" ".join(aids), r.returncode, r.stderr.decode()))


def main():
    with tempfile.TemporaryDirectory() as top:
        rulers(top)
        layouts(top)
        if REFERENCE:
            samerows(top)
        unboxed(top)
        document(top)
        screens(top)
        refusals(top)
        bodylines(top)
        largepair(top)
        mutations(top)
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("every PDF clean, of its pages and size, and its picture that of the sorted PostScript")
    return 0


if __name__ == "__main__":
    sys.exit(main())
