#!/usr/bin/env python3
"""Reads a tmux capture made with escape sequences (capture-pane -e) and prints, for one
row, the attributes its non-blank cells are drawn in, e.g. "fg=32" or "fg=32 blink"; one
line per different attribute, in the order they first appear."""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def rows_with_attributes(text):
    fg, blink = "default", False
    rows = []
    for line in text.split("\n"):
        cells = []
        pos = 0
        for m in SGR.finditer(line):
            cells.extend((ch, fg, blink) for ch in line[pos:m.start()])
            pos = m.end()
            codes = [int(c) if c else 0 for c in m.group(1).split(";")] if m.group(1) else [0]
            for code in codes:
                if code == 0:
                    fg, blink = "default", False
                elif code == 39:
                    fg = "default"
                elif 30 <= code <= 37 or 90 <= code <= 97:
                    fg = str(code)
                elif code == 5:
                    blink = True
                elif code == 25:
                    blink = False
        cells.extend((ch, fg, blink) for ch in line[pos:])
        rows.append(cells)
    return rows


def attributes_of(rows, row):
    """The attributes of a row's visible characters, each once, in their order."""
    seen = []
    for ch, fg, blink in rows[row - 1] if row <= len(rows) else []:
        if ch == " ":
            continue
        attr = "fg=" + fg + (" blink" if blink else "")
        if attr not in seen:
            seen.append(attr)
    return seen


def main():
    """cellattrs.py FILE ROW: the row's attributes, one a line. cellattrs.py FILE ROW ROW...:
    a line for each row, its attributes joined by " | "."""
    path, wanted = sys.argv[1], [int(a) for a in sys.argv[2:]]
    rows = rows_with_attributes(open(path, encoding="utf-8").read())
    if len(wanted) == 1:
        print("\n".join(attributes_of(rows, wanted[0])))
        return
    for row in wanted:
        print(" | ".join(attributes_of(rows, row)))


if __name__ == "__main__":
    main()
