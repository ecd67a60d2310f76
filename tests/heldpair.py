#!/usr/bin/env python3
"""A board-shaped pair whose every held-back section outgrows its 256 KiB buffer: both
plots hold the same tracks (l a b c) and pads (s o p), the second adds the holes (h);
each kind has PER_KIND lines, mixed in a fixed pseudo-random order.

    heldpair.py OUT1 OUT2 [PER_KIND]
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import eagleplot  # noqa: E402

# About 20 bytes a line at the least: 16,000 lines make 320 KB or more of each section.
PER_KIND = 16000
BOARD = (0, 0, 1800000, 1200000)
LAYOUT = dict(box=(0, 0, 576, 810), page=(0.25, 0.25, 7.75, 11.0), extents=BOARD)


def kindlines(seed, kinds, per_kind):
    """per_kind lines of each kind in kinds, in a fixed mixed order."""
    rng = random.Random(seed)
    pool = {k: [] for k in kinds}
    while any(len(v) < per_kind for v in pool.values()):
        for line in eagleplot.shapes(rng.randrange(1 << 30), BOARD, count=2000, holes=True) + \
                eagleplot.shapes(rng.randrange(1 << 30), BOARD, count=2000, holes=False):
            kind = line.rsplit(" ", 1)[-1]
            if kind in pool and len(pool[kind]) < per_kind:
                pool[kind].append(line)
    lines = [line for v in pool.values() for line in v]
    rng.shuffle(lines)
    return lines


def write(one, two, per_kind=PER_KIND):
    board = kindlines(1, "labcsop", per_kind)
    eagleplot.plot(one, board, **LAYOUT)
    drilled = board + kindlines(2, "h", per_kind)
    random.Random(3).shuffle(drilled)
    eagleplot.plot(two, drilled, **LAYOUT)


if __name__ == "__main__":
    write(sys.argv[1], sys.argv[2], *(int(a) for a in sys.argv[3:4]))
