#!/usr/bin/env python3
"""Writes the fuzzer's first corpus: the example pairs (one page, EPS, three pages), pairs
that differ in kind or in pages, and small odd pairs, each as a two-byte split point
followed by both plots."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1]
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
for name, (a, b) in pairs.items():
    cut = len(a)
    open(os.path.join(out, name), "wb").write(bytes([cut & 255, cut >> 8]) + a + b)
