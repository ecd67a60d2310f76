#!/usr/bin/env python3
"""Writes the fuzzers' first corpora from the project's examples and fixtures.

    seed.py DIR            fuzz_run's: the example pairs (one page, EPS, three pages),
                           pairs that differ in kind or in pages, and small odd pairs, each
                           as a two-byte split point followed by both plots
    seed.py --outputs DIR  fuzz_outputs': those pairs and plots in EAGLE's own forms (a
                           board, a turned plot, an EPS plot, tiles), each behind the four
                           bytes that choose a format, aids and a sheet"""
import os
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests"))
import eagleplot  # noqa: E402

outputs = sys.argv[1] == "--outputs"
out = sys.argv[-1]
os.makedirs(out, exist_ok=True)
examples = os.path.join(here, "..", "examples")


def example(name):
    return open(os.path.join(examples, name), "rb").read()


small1 = b"%!PS-Adobe-3.0\r\ngsave 0 0 SelectPage\r\n1 l a\r\n% c\r\n2 b\rc\nshowpage grestore\r\n"
small2 = b"%!PS-Adobe\ngsave 0 0 SelectPage\n3 s o\n4 p h" + b"x" * 170 + b"h\n"
eps1 = b"%!PS-Adobe-3.0 EPSF-3.0\r\n/l { } def\r\n1  2 l\r\n-1.5 0 90.0 b\r\n% 1 l\r\n2 l\r\n"
eps2 = b"%!PS-Adobe-3.0 EPSF-3.0\n" + b"x" * 79 + b"1 2 c\n3 h\nshowpage grestore\n4 h\n"
pages1 = (b"%!PS-Adobe-3.0\r\ngsave 0 0 SelectPage\r\n1 l\r\nshowpage grestore\r\n"
          b"gsave 0 1 SelectPage\r\n2 c\r\nshowpage grestore\r\ngsave 0 1 SelectPage \r\n")
pages2 = (b"%!PS-Adobe-3.0\ngsave 0 0 SelectPage\n3 h\nshowpage grestore\n"
          b"gsave 0 1 SelectPage\n4 s\n")
pairs = {
    "example": (example("board-fill.ps"), example("board-nofill.ps")),
    "example-eps": (example("board-fill.eps"), example("board-nofill.eps")),
    "example-3pages": (example("board-fill-3pages.ps"), example("board-nofill-3pages.ps")),
    "kinds": (example("board-fill.ps"), example("board-nofill.eps")),
    "pages": (example("board-fill.ps"), pages2),
    "small": (small1, small2),
    "small-eps": (eps1, eps2),
    "small-pages": (pages1, pages2),
}


def eagle(first, second, **layout):
    """A pair of plots as EAGLE writes them, of these bodies."""
    plots = []
    with tempfile.TemporaryDirectory() as work:
        for k, body in enumerate((first, second)):
            path = os.path.join(work, "%d.ps" % k)
            eagleplot.plot(path, body, **layout)
            plots.append(open(path, "rb").read())
    return tuple(plots)


# The four bytes of fuzz_outputs: the format (0 PostScript, 1 PDF, 2 PNG by its extension,
# 6 PNG by --png; 202 at 150 dpi on a 640x480 canvas), the aids (1 mirror, 2 negative,
# 4 ruler, 8 drill aid, 16 scale, 32 spread, 64 drill file, 128 both sides), their values
# (128 old files in place), and the sheet (copies, gap, paper).
heads = [(0, 0, 0, 0), (1, 0, 0, 0), (2, 0, 0, 0), (0, 59, 0x15, 0), (1, 59, 0x15, 0), (2, 63, 0x15, 0),
         (202, 1, 0, 0), (0, 64, 0x80, 0), (0, 0, 0, 0x39), (1, 128, 0, 0x60), (6, 32, 0x10, 0)]
if outputs:
    board = eagleplot.board(3, width=500000, height=400000, parts=2)
    area = (0, 0, 600000, 400000)
    drawn = (eagleplot.shapes(1, area, count=12, holes=False), eagleplot.shapes(2, area, count=12))
    pairs = {name: pairs[name] for name in ("example", "example-eps", "example-3pages", "small")}
    pairs["board"] = eagle(*board, extents=(-3000, -3000, 503000, 403000))
    pairs["turned"] = eagle(*drawn, box=(0, 0, 612, 792), page=(0.5, 0.5, 7.5, 10.0), rotate=True)
    pairs["eps"] = eagle(*drawn, eps=True)
    pairs["tiles"] = eagle(*drawn, page=(0.25, 0.25, 1.5, 1.5), pages=((0, 0), (0, 1)))
else:
    heads = [()]
for name, (a, b) in pairs.items():
    cut = len(a)
    for k, head in enumerate(heads):
        seed = bytes(head) + bytes([cut & 255, cut >> 8]) + a + b
        open(os.path.join(out, name + ("-%d" % k if outputs else "")), "wb").write(seed)
