#!/usr/bin/env python3
"""Holds every source file to the layers: a file includes headers of its own layer and of
the layers it stands on, never of one above it: sorting includes neither the console nor
the print aids nor the PDF nor the PNG, the aids and the drill file never the console, the
PDF and the PNG neither the console nor the checks; the platform's own headers are included
by the system layer and the terminal alone."""
import pathlib
import re
import sys

# Each layer and the layers it may include.
ALLOWED = {
    "os": {"os"},
    "drawing": {"drawing"},
    "deflate": {"deflate"},
    "console": {"os", "console"},
    "sorting": {"os", "drawing", "sorting"},
    "aids": {"os", "drawing", "sorting", "aids"},
    "pdf": {"os", "drawing", "sorting", "aids", "pdf"},
    "raster": {"os", "drawing", "sorting", "aids", "raster"},
    "drill": {"os", "drawing", "sorting", "aids", "drill"},
    "checks": {"os", "console", "drawing", "sorting", "aids", "checks"},
    "run": {"os", "console", "drawing", "sorting", "aids", "pdf", "raster", "drill", "checks", "run"},
}
# Flate compression is computation alone, as drawing is: the layers that stand on drawing
# may use it too.
for _layer, _below in ALLOWED.items():
    if "drawing" in _below and _layer != "drawing":
        _below.add("deflate")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)
PLATFORM = re.compile(r'^\s*#\s*include\s+<((?:windows|unistd|fcntl|termios|poll|pthread|dirent|emscripten)\.h|sys/[^>]+)>', re.M)
PLATFORM_LAYERS = {"os", "console"}


def offences(src):
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in ALLOWED:
            found.append(f"{path}: not in a layer")
            continue
        text = path.read_text(encoding="utf-8")
        for included in INCLUDE.findall(text):
            if included not in ALLOWED[layer]:
                found.append(f"{path}: {layer}/ includes {included}/")
        if layer not in PLATFORM_LAYERS:
            for header in PLATFORM.findall(text):
                found.append(f"{path}: {layer}/ includes the platform's <{header}>")
    return found


def main():
    src = pathlib.Path(sys.argv[1]) / "src"
    found = offences(src)
    for line in found:
        print(line)
    if not found:
        print(f"every file of {src} includes only its own layer and those below it")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
