#!/usr/bin/env python3
"""Writes the fuzzer's first corpus: the example pair, and a small odd pair, each as a
two-byte split point followed by both plots."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
examples = os.path.join(here, "..", "examples")
one = open(os.path.join(examples, "board-fill.ps"), "rb").read()
two = open(os.path.join(examples, "board-nofill.ps"), "rb").read()
small1 = b"%!PS-Adobe-3.0\r\ngsave 0 0 SelectPage\r\n1 l a\r\n% c\r\n2 b\rc\nshowpage grestore\r\n"
small2 = b"%!PS-Adobe\ngsave 0 0 SelectPage\n3 s o\n4 p h" + b"x" * 170 + b"h\n"
for name, (a, b) in {"example": (one, two), "small": (small1, small2)}.items():
    cut = len(a)
    open(os.path.join(out, name), "wb").write(bytes([cut & 255, cut >> 8]) + a + b)
