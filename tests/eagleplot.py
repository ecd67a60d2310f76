"""Plots in the form EAGLE 4.11 writes them, for the tests: its prolog (the unit, the
drawing operators, the extents, the page set-up, AbortMessage and SelectPage, as in EAGLE's own plots;
the square in the form of the project's examples, as EAGLE's plots draw none) and a body
of drawing lines, as PS plots of one page or of several tiles, rotated or not, and as EPS
plots. Lines end in CR LF, as EAGLE writes them."""
import math
import random

# The definitions' PostScript, token for token as EAGLE writes them.
DEFINITIONS = {
    "EU": """\
   254 div 0.072 mul
""",
    "l": """\
   /lw exch def /y2 exch def /x2 exch def /y1 exch def /x1 exch def newpath x1 EU y1 EU
   moveto x2 EU y2 EU lineto lw EU setlinewidth stroke
""",
    "h": """\
   /d exch def /y exch def /x exch def d 0 gt { newpath x EU y EU d 2 div EU 0 360 arc
   currentgray dup 1 exch sub setgray fill setgray } if
""",
    "b": """\
   /an exch def /y2 exch def /x2 exch def /y1 exch def /x1 exch def /w2 x2 x1 sub 2 div
   EU def /h2 y2 y1 sub 2 div EU def gsave x1 x2 add 2 div EU y1 y2 add 2 div EU
   translate an rotate newpath w2 h2 moveto w2 neg h2 lineto w2 neg h2 neg lineto w2 h2
   neg lineto closepath fill grestore
""",
    "c": """\
   /lw exch def /rd exch def /y exch def /x exch def newpath lw EU setlinewidth x EU y
   EU rd EU 0 360 arc stroke
""",
    "a": """\
   /lc exch def /ae exch def /as exch def /lw exch def /rd exch def /y exch def /x exch
   def lw rd 2 mul gt { /rd rd lw 2 div add 2 div def /lw rd 2 mul def } if
   currentlinecap currentlinejoin lc setlinecap 0 setlinejoin newpath lw EU
   setlinewidth x EU y EU rd EU as ae arc stroke setlinejoin setlinecap
""",
    "p": """\
   /d exch def /y exch def /x exch def newpath x EU y EU d 2 div EU 0 360 arc fill
""",
    "s": """\
   /d exch def /y exch def /x exch def
   x d 2 div sub EU y d 2 div sub EU d EU d EU rectfill
""",
    "edge": """\
   0.20710678119 mul
""",
    "o": """\
   /an exch def /dy exch def /dx exch def /y exch def /x exch def gsave x EU y EU
   translate an dx dy lt { 90 add /dx dy /dy dx def def } if rotate newpath 0 dx 2 div
   sub EU 0 dy edge add EU moveto 0 dx dy sub 2 div sub dy edge sub EU 0 dy 2 div add
   EU lineto 0 dx dy sub 2 div add dy edge add EU 0 dy 2 div add EU lineto 0 dx 2 div
   add EU 0 dy edge add EU lineto 0 dx 2 div add EU 0 dy edge sub EU lineto 0 dx dy sub
   2 div add dy edge add EU 0 dy 2 div sub EU lineto 0 dx dy sub 2 div sub dy edge sub
   EU 0 dy 2 div sub EU lineto 0 dx 2 div sub EU 0 dy edge sub EU lineto closepath fill
   grestore
""",
    "AbortMessage": """\
   /h 100 def /Courier findfont 12 scalefont setfont mediawidth pagemargin sub h 1 setpage
   newpath 0 0 moveto 0 h rlineto mediawidth pagemargin sub 0 rlineto 0 h neg rlineto
   closepath 5 setlinewidth stroke newpath 50 60 moveto
   (ERROR: Jobsize exceeds physical printing area!) show newpath 50 40 moveto
   (       Job has been aborted!) show showpage stop
""",
    "SelectPage": """\
   /Column exch def /Row exch def /DrawX MaxDrawX MinDrawX sub def /DrawY MaxDrawY
   MinDrawY sub def statusdict /setpage known statusdict /mediawidth known and
   statusdict /medialength known and statusdict /pagemargin known and { statusdict
   begin /MediaW mediawidth pagemargin sub def DrawX DrawY ge { DrawX MediaW le DrawY
   medialength le and { MediaW DrawY 1 setpage MediaW DrawX sub 2 div 0 translate } {
   DrawY MediaW le DrawX medialength le and { MediaW DrawX 0 setpage 0 MediaW DrawY sub
   2 div translate } { AbortMessage } ifelse } ifelse } { DrawY MediaW le DrawX
   medialength le and { MediaW DrawX 0 setpage 0 MediaW DrawY sub 2 div translate } {
   DrawX MediaW le DrawY medialength le and { MediaW DrawY 1 setpage MediaW DrawX sub 2
   div 0 translate } { AbortMessage } ifelse } ifelse } ifelse end } { /Product product
   length string def /i 0 def product { dup 97 lt { 32 add } if Product exch i exch put
   /i i 1 add def } forall Product (ghostscript) search dup /IsGhostscript exch def {
   pop pop } if pop IsGhostscript not { statusdict /setpage known { statusdict begin
   RotateDrawing { LeftMargin PageHeight add BotMargin DrawY add } { BotMargin DrawY
   add LeftMargin DrawX add } ifelse 0 setpage end } if } if newpath LeftMargin
   BotMargin moveto 0 PageHeight rlineto PageWidth 0 rlineto 0 PageHeight neg rlineto
   closepath clip LeftMargin BotMargin translate RotateDrawing { 0 PageHeight translate
   -90 rotate PageHeight Column mul neg PageWidth Row mul neg translate } { PageWidth
   Column mul neg PageHeight Row mul neg translate } ifelse } ifelse MinDrawX neg
   MinDrawY neg translate 1 setlinecap 1 setlinejoin
""",
}

# Line widths in plot units, 0 the thinnest line the device draws (now and then: each
# renderer places such lines its own way, a pixel either side).
WIDTHS = [0] + [1270, 4064, 20000] * 3

ORDER = ["l", "h", "b", "c", "a", "p", "s", "edge", "o"]


def definition(name):
    if name in ("EU", "edge"):
        return "/%s { %s } def" % (name, DEFINITIONS[name].strip())
    return "/%s {\n%s   } def" % (name, DEFINITIONS[name])


def prolog(title, box, extents=None, page=None, eps=False, rotate=False, override=None):
    """The prolog up to the drawing. box: the %%BoundingBox, or None for none; extents: (x0, y0, x1, y1) in
    plot units; page: (left, bottom, width, height) in inches; override: a definition's
    text put in place of EAGLE's, by name."""
    override = override or {}
    lines = ["%!PS-Adobe-3.0 EPSF-3.0", "%%Title: " + title, "%%Creator: EAGLE", "%%Pages: 1"]
    lines += ["%%%%BoundingBox: %d %d %d %d" % box] if box else []
    lines += ["%%EndComments", "", "% Coordinate transfer:", "",
             override.get("EU", definition("EU")), "/inch { 72 mul } def", "", "% Linestyle:", "",
             "1 setlinecap", "1 setlinejoin", "", "% Drawing functions:", ""]
    for name in ORDER:
        lines += [override.get(name, definition(name)), ""]
    if not eps:
        x0, y0, x1, y1 = extents
        left, bottom, width, height = page
        lines += ["% the real drawing size:", "",
                  "/MinDrawX %6d EU def" % x0, "/MinDrawY %6d EU def" % y0,
                  "/MaxDrawX %6d EU def" % x1, "/MaxDrawY %6d EU def" % y1, "",
                  "% the usable page size:", "",
                  "/LeftMargin %s inch def  %% change these if drawing gets clipped!" % left,
                  "/BotMargin  %s inch def" % bottom,
                  "/PageWidth  %s inch def" % width, "/PageHeight %s inch def" % height, "",
                  "% are we going to rotate?:", "", "/RotateDrawing %d 0 ne def" % (1 if rotate else 0), "",
                  "% Media size functions:", "", override.get("AbortMessage", definition("AbortMessage")), "",
                  override.get("SelectPage", definition("SelectPage")), "", "% TheDrawing", ""]
    return lines


def plot(path, lines_of_body, title="EAGLE Drawing board.brd", box=(0, 0, 252, 198), extents=(0, 0, 600000, 400000),
         page=(0.25, 0.25, 3.0, 2.5), eps=False, rotate=False, pages=((0, 0),), override=None):
    """Writes a plot: EPS with the body after the prolog, else each page (row, column)
    between its "gsave R C SelectPage" and "showpage grestore"."""
    out = prolog(title, box, extents, page, eps, rotate, override)
    if eps:
        out += lines_of_body
    else:
        for row, column in pages:
            out += ["gsave %d %d SelectPage" % (row, column)] + lines_of_body + ["showpage grestore"]
    with open(path, "wb") as f:
        f.write(("\r\n".join(out) + "\r\n").encode())


def shapes(seed, area=(0, 0, 600000, 400000), count=120, holes=True, kinds=None, widths=WIDTHS):
    """Drawing lines of every operator at many angles, widths and caps, and now and then
    a gray: the first plot's kinds (l a b c) or with holes the second's (s o p h), or the
    kinds given; tracks of the widths given."""
    rng = random.Random(seed)
    x0, y0, x1, y1 = area
    body = []

    def xy():
        return rng.randint(x0 + 30000, x1 - 30000), rng.randint(y0 + 30000, y1 - 30000)

    for k in range(count):
        x, y = xy()
        angle = rng.choice([0, 0.0, 30, 45, 90.0, 135, 180, 270, 17.5, -60, 359.9])
        if k % 25 == 24:
            # Grays of whole steps of 1/255, which every renderer shades alike.
            body.append("%s setgray" % rng.choice(["0", "0.2", "1"]))
            continue
        kind = rng.choice(kinds or ("sopph" if holes else "lllabc"))
        if kind == "l":
            # Tracks of up to 15 mm, as a board's run from pad to pad.
            u = min(max(x + rng.randint(-150000, 150000), x0), x1)
            v = min(max(y + rng.randint(-150000, 150000), y0), y1)
            body.append("%d %d %d %d %d l" % (x, y, u, v, rng.choice(widths)))
        elif kind == "a":
            r = rng.randint(2000, 25000)
            w = rng.choice([500, 4064, r, 3 * r])
            body.append("%d %d %d %d %s %s %d a" % (x, y, r, w, angle, rng.choice([0, 90, 200, 360, -45]), rng.choice([0, 1])))
        elif kind == "b":
            u, v = x + rng.choice([-1, 1]) * rng.randint(3000, 30000), y + rng.choice([-1, 1]) * rng.randint(3000, 30000)
            body.append("%d %d %d %d %s b" % (x, y, u, v, angle))
        elif kind == "c":
            body.append("%d %d %d %d c" % (x, y, rng.randint(1000, 30000), rng.choice(WIDTHS[:5])))
        elif kind == "s":
            body.append("%d %d %d s" % (x, y, rng.randint(5000, 20000)))
        elif kind == "o":
            body.append("%d %d %d %d %s o" % (x, y, rng.randint(5000, 20000), rng.randint(5000, 20000), angle))
        elif kind == "p":
            body.append("%d %d %d p" % (x, y, rng.randint(5000, 20000)))
        else:
            body.append("%d %d %d h" % (x, y, rng.choice([0, 3000, 8000, 20000])))
    return body


def board(seed, width=1000000, height=800000, parts=40):
    """A board as its plots draw it: the outline (its lines the outermost objects, so that
    the board's lower left corner is theirs), parts whose pins stand in rows on the 2.54 mm
    grid (square, octagon and round pads, drills of the few sizes the libraries use), vias,
    four mounting holes and tracks between the pins. The first plot's body (its pads filled
    and the tracks) and the second's (the pads with their drills), in units of 0.1 µm."""
    rng = random.Random(seed)
    pitch, outline = 25400, 6000
    first = ["0 0 %d 0 %d l" % (width, outline), "%d 0 %d %d %d l" % (width, width, height, outline),
             "%d %d 0 %d %d l" % (width, height, height, outline), "0 %d 0 0 %d l" % (height, outline)]
    second = []
    pins = []
    for _ in range(parts):
        count, rows, drill = rng.choice([(8, 2, 8000), (14, 2, 8000), (20, 2, 8128), (2, 1, 10000), (10, 1, 10160)])
        x0 = rng.randrange(60000, width - 60000 - pitch * count // rows, pitch)
        y0 = rng.randrange(60000, height - 60000 - pitch * 3, pitch)
        for k in range(count):
            x, y = x0 + pitch * (k % (count // rows)), y0 + pitch * 3 * (k // (count // rows))
            pad = drill * 2 if k else drill * 2 + 2000
            first.append("%d %d %d p" % (x, y, pad))
            second.append(("%d %d %d s" if k == 0 else "%d %d %d %d 0.0 o") % ((x, y, pad) if k == 0 else (x, y, pad, pad)))
            second.append("%d %d %d h" % (x, y, drill))
            pins.append((x, y))
    for _ in range(parts * 3):
        x, y = rng.randrange(40000, width - 40000), rng.randrange(40000, height - 40000)
        first.append("%d %d 8000 p" % (x, y))
        second.append("%d %d 8000 p" % (x, y))
        second.append("%d %d 4000 h" % (x, y))
    for x, y in ((35000, 35000), (width - 35000, 35000), (35000, height - 35000), (width - 35000, height - 35000)):
        second.append("%d %d 32000 h" % (x, y))
    for a, b in zip(pins, pins[1:]):
        first.append("%d %d %d %d 4064 l" % (a[0], a[1], b[0], b[1]))
    return first, second
