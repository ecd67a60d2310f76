#!/usr/bin/env python3
"""VARNOK's own deflate, inflated by Python's zlib: empty, one byte, random bytes, runs and
repeats that reach across the whole window, and a PDF's content as VARNOK draws a board (taken from a PDF of
the zlib build), each given back whole; the content within 1.1 times zlib's size at
VARNOK's level, runs and repeats shrunk to a few per cent.

    deflate_test.py DEFLATEPIPE VARNOK SOURCE-DIR
"""
import os
import random
import re
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import heldpair  # noqa: E402

PIPE, BIN, SRC = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def drawn(work):
    """The content streams of a PDF of a board-shaped pair, inflated: the PDF's own content."""
    one, two, pdf = (os.path.join(work, n) for n in ("fill.ps", "nofill.ps", "board.pdf"))
    heldpair.write(one, two, 4000)
    subprocess.run([BIN, one, two, pdf], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=300)
    data = open(pdf, "rb").read()
    streams = re.findall(rb"/FlateDecode >>\nstream\n(.*?)\nendstream", data, re.S)
    return b"".join(zlib.decompress(s) for s in streams) if streams else None


def main():
    rng = random.Random(40)
    noise = bytes(rng.randrange(256) for _ in range(100000))
    block = bytes(rng.randrange(256) for _ in range(32768))
    with tempfile.TemporaryDirectory() as work:
        content = drawn(work)
    if not content or len(content) < 1 << 20:
        fail("no content of a megabyte or more in the zlib build's PDF")
        return 1
    cases = {
        # name: (bytes, the most of the input's size it may take, or None)
        "empty": (b"", None),
        "one byte": (b"\x00", None),
        "three bytes": (b"abc", None),
        "random, 100 KB": (noise, 1.13),
        "one byte 1 MiB times": (b"\xff" * (1 << 20), 0.01),
        "two bytes over and over": (b"ab" * 70000, 0.01),
        "32 KiB of noise four times, a window back": (block * 4, 0.28),
        "32 KiB less one, three times": (block[:-1] * 3, 0.37),
        "drawing, 64 KiB and a byte": (content[:65537], None),
        "drawing, all of it": (content, None),
    }
    for name, (data, most) in cases.items():
        r = subprocess.run([PIPE], input=data, capture_output=True, timeout=300)
        try:
            back = zlib.decompress(r.stdout) if r.returncode == 0 else None
        except zlib.error as e:
            back = "zlib: %s" % e
        if back != data:
            fail("%s (%d bytes): not given back whole (%s)" % (name, len(data), str(back)[:80]))
            continue
        if most is not None and len(r.stdout) > most * len(data):
            fail("%s: %d bytes of %d, more than %.2f of them" % (name, len(r.stdout), len(data), most))
        if name.startswith("drawing"):
            ratio = len(r.stdout) / len(zlib.compress(data, 4))
            print("%s: %d bytes, %.3f of zlib's at level 4" % (name, len(data), ratio))
            if ratio > 1.1:
                fail("%s: %.3f times zlib's size at level 4" % (name, ratio))
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("every input given back whole by zlib, and within its size")
    return 0


if __name__ == "__main__":
    sys.exit(main())
