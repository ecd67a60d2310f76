#!/usr/bin/env python3
"""Whole runs of the threaded build and of the build without threads (as the page is
built), on a pair whose every held-back section outgrows its buffer and on the example
pairs, with aids, copies and both sides on a paper: each output said done and written
alike on both (the PostScript byte for byte, the PDF once qpdf has written it in its
normal form), every PDF clean to qpdf --check, the PDF of the build without threads
(built without zlib too, as the page is) within 1.3 times the size of the threaded
build's, and every output taken by the next run as its old output to replace.

    roads_test.py VARNOK ONE-THREAD-VARNOK SOURCE-DIR   (ONE-THREAD-VARNOK may be "")
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import heldpair  # noqa: E402

THREADED, ONE_THREAD, SRC = sys.argv[1], sys.argv[2], sys.argv[3]
if shutil.which("qpdf") is None:
    print("SKIP: qpdf is not installed; make deps installs it")
    sys.exit(77)

ENV = dict(os.environ, SOURCE_DATE_EPOCH="1767225600")
ENV.pop("TERM", None)
DONE = "Succesfully done"
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def run(binary, args):
    return subprocess.run([binary] + args, env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, timeout=300)


def normalpdf(path):
    """The PDF as qpdf writes it, streams uncompressed: the same for the same drawing."""
    normal = path + ".qdf"
    r = subprocess.run(["qpdf", "--qdf", "--stream-data=uncompress", "--deterministic-id", path, normal],
                       capture_output=True, text=True)
    if r.returncode not in (0, 3):
        fail("qpdf --qdf %s: %s" % (path, r.stderr.strip()[:400]))
        return b""
    with open(normal, "rb") as f:
        data = f.read()
    os.remove(normal)
    return data


def qpdfcheck(case, path):
    r = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
    if r.returncode != 0 or "WARNING" in r.stdout + r.stderr:
        fail("%s: qpdf --check: %s" % (case, (r.stdout + r.stderr).strip()[:400]))


def written(case, binary, args, out):
    """Runs binary to out; its bytes (None on failure). A second run to the same out must
    take the first one's file as its old output and write the same bytes."""
    r = run(binary, args + [out])
    screen = r.stderr.decode(errors="replace")
    if r.returncode != 0 or DONE not in screen:
        fail("%s: exit status %d, screen:\n%s" % (case, r.returncode, screen[-600:]))
        return None
    with open(out, "rb") as f:
        data = f.read()
    again = run(binary, args + [out])
    with open(out, "rb") as f:
        same = f.read() == data
    if again.returncode != 0 or not same:
        fail("%s: the next run to the same output: exit status %d, %s, screen:\n%s" %
             (case, again.returncode, "the same bytes" if same else "other bytes",
              again.stderr.decode(errors="replace")[-600:]))
    return data


def roads(work, name, pair, aids, suffix):
    """One case on every road: the outputs said done, alike, and clean."""
    binaries = [("threaded", THREADED)] + ([("one thread", ONE_THREAD)] if ONE_THREAD else [])
    for fmt in (suffix, ".pdf"):
        outputs, sizes = {}, []
        for road, binary in binaries:
            case = "%s %s%s, %s" % (name, " ".join(aids) + " " if aids else "", fmt, road)
            out = os.path.join(work, "%s-%s%s" % (name, road.replace(" ", "-"), fmt))
            data = written(case, binary, aids + list(pair), out)
            if data is None:
                continue
            sizes.append(len(data))
            if fmt == ".pdf":
                qpdfcheck(case, out)
                data = normalpdf(out)
            outputs[road] = data
        if fmt == ".pdf" and len(sizes) == 2 and sizes[1] > 1.3 * sizes[0]:
            fail("%s %s: the PDF without threads %d bytes, %.2f times the threaded build's" %
                 (name, " ".join(aids), sizes[1], sizes[1] / sizes[0]))
        if len(set(outputs.values())) > 1:
            fail("%s %s%s: the roads' outputs differ (%s)" %
                 (name, " ".join(aids) + " " if aids else "", fmt,
                  ", ".join("%s %d bytes" % (r, len(d)) for r, d in outputs.items())))


def kindbytes(path, kinds):
    """The bytes of the plot's drawing lines of each kind (its operator), CR LF included."""
    counted = dict.fromkeys(kinds, 0)
    with open(path, "rb") as f:
        for line in f:
            kind = line.rstrip(b"\r\n").rsplit(b" ", 1)[-1].decode(errors="replace")
            if kind in counted:
                counted[kind] += len(line)
    return counted


def main():
    with tempfile.TemporaryDirectory() as work:
        held = (os.path.join(work, "fill.ps"), os.path.join(work, "nofill.ps"))
        heldpair.write(*held)
        # Each held-back section, copied as its lines stand, outgrows its 256 KiB buffer.
        sections = dict(kindbytes(held[0], "abc"), **kindbytes(held[1], "soph"))
        small = {kind: n for kind, n in sections.items() if n <= 1 << 18}
        if small:
            fail("the held pair's sections that fit their buffers: %s" % small)
        examples = os.path.join(SRC, "examples")
        cases = [
            ("held", held, [], ".ps"),
            ("held", held, ["--drill-aid", "--mirror", "--negative", "--scale=1.02"], ".ps"),
            ("example", [os.path.join(examples, "board-%s.ps" % k) for k in ("fill", "nofill")], [], ".ps"),
            ("example-eps", [os.path.join(examples, "board-%s.eps" % k) for k in ("fill", "nofill")],
             ["--ruler"], ".eps"),
            ("example-3pages", [os.path.join(examples, "board-%s-3pages.ps" % k) for k in ("fill", "nofill")],
             ["--drill-aid=0.4mm"], ".ps"),
            # The sheet: copies, drawn again from the first copy's sections; both sides on a paper.
            ("held", held, ["--copies=2", "--spread=0.01mm"], ".ps"),
            ("example-eps", [os.path.join(examples, "board-%s.eps" % k) for k in ("fill", "nofill") * 2],
             ["--paper=a4", "--mirror"], ".ps"),
        ]
        for name, pair, aids, suffix in cases:
            roads(work, name, pair, aids, suffix)
    if not ONE_THREAD:
        print("the build without threads not given: the threaded build alone")
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("every output said done, alike on every road, clean, and taken by the next run")
    return 0


if __name__ == "__main__":
    sys.exit(main())
