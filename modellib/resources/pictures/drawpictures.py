#!/usr/bin/env python3
"""Draws the Paper / Output page's pictures and the option lists' conflict icon into OUTDIR,
with the resource script (pictures.rc) that names them for the model library.

    drawpictures.py OUTDIR

Every picture is drawn here from shapes: sheets with staples where they go, holes where they
are punched, folds as seen from the side, the printer with or without its tray module. Magenta
(0xFF00FF) is the transparent colour of the bitmaps; the icon carries an alpha channel."""
import os
import sys

from canvas import Canvas

PAPER = (255, 255, 255)
EDGE = (70, 70, 70)
LINE = (190, 190, 190)
METAL = (35, 35, 45)
BLUE = (30, 110, 200)
GREEN = (30, 150, 60)
BODY = (214, 216, 220)
BODY_EDGE = (90, 92, 98)
DARK = (60, 62, 68)

SIZE = 64
PORTRAIT = (16, 6, 48, 58)
LANDSCAPE = (6, 16, 58, 48)


# ---- sheets -------------------------------------------------------------------------------

def sheet(c, rect, lines=True):
    """A sheet of paper with a few lines of text, so its orientation shows."""
    x0, y0, x1, y1 = rect
    c.box(x0, y0, x1, y1, PAPER, EDGE)
    if not lines:
        return
    for y in range(y0 + 8, y1 - 6, 6):
        c.line(x0 + 6, y, x1 - 7, y, LINE)


def new(orientation="port"):
    """A canvas with one sheet, portrait or landscape."""
    c = Canvas(SIZE, SIZE)
    sheet(c, PORTRAIT if orientation == "port" else LANDSCAPE)
    return c


def rect_of(orientation):
    return PORTRAIT if orientation == "port" else LANDSCAPE


# ---- staples ------------------------------------------------------------------------------

def spread(count, length):
    """Offsets of count marks spread over the middle of an edge of the given length."""
    gap = length * {2: 0.34, 3: 0.25, 4: 0.22}[count]
    first = -gap * (count - 1) / 2
    return [first + gap * i for i in range(count)]


def edge_staples(c, rect, edge, count):
    """Staples along one edge, each a short bar parallel to it."""
    x0, y0, x1, y1 = rect
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    half = 4 if count == 2 else 2
    if edge in ("Left", "Right"):
        x = x0 + 4 if edge == "Left" else x1 - 5
        for d in spread(count, y1 - y0):
            c.line(x, cy + d - half, x, cy + d + half, METAL, 3)
    else:
        y = y0 + 4 if edge == "Top" else y1 - 5
        for d in spread(count, x1 - x0):
            c.line(cx + d - half, y, cx + d + half, y, METAL, 3)


def corner_staple(c, rect, corner):
    """One staple across a corner."""
    x0, y0, x1, y1 = rect
    if corner == "UpperLeft":
        c.line(x0 + 3, y0 + 10, x0 + 10, y0 + 3, METAL, 3)
    elif corner == "UpperRight":
        c.line(x1 - 11, y0 + 3, x1 - 4, y0 + 10, METAL, 3)
    elif corner == "LowerRight":
        c.line(x1 - 4, y1 - 11, x1 - 11, y1 - 4, METAL, 3)
    else:
        c.line(x0 + 3, y1 - 11, x0 + 10, y1 - 4, METAL, 3)


def staple_picture(name):
    """The staple option's picture: "LeftDoublePort", "UpperLeftSingleLand", ..."""
    orientation = "port" if name.endswith("Port") else "land"
    c = new(orientation)
    rect = rect_of(orientation)
    for corner in ("UpperLeft", "UpperRight", "LowerRight", "LowerLeft"):
        if name.startswith(corner):
            corner_staple(c, rect, corner)
            return c
    for edge in ("Left", "Top", "Right", "Bottom"):
        if name.startswith(edge):
            edge_staples(c, rect, edge, 4 if "Quad" in name else 2)
    return c


def saddle_staple():
    """An open booklet stapled along its fold."""
    c = Canvas(SIZE, SIZE)
    sheet(c, (5, 12, 33, 52))
    sheet(c, (31, 12, 59, 52))
    c.line(32, 12, 32, 51, EDGE, 1)
    for d in spread(2, 40):
        c.line(32, 32 + d - 4, 32, 32 + d + 4, METAL, 3)
    return c


def mixed_sizes():
    """A large and a small sheet stacked, aligned at their left and top edges."""
    c = Canvas(SIZE, SIZE)
    sheet(c, (10, 4, 54, 60))
    sheet(c, (10, 4, 40, 44))
    return c


def mixed_staple(double):
    c = mixed_sizes()
    if double:
        for y in (16, 32):
            c.line(14, y - 4, 14, y + 4, METAL, 3)
    else:
        c.line(13, 14, 20, 7, METAL, 3)
    return c


# ---- holes --------------------------------------------------------------------------------

def holes(c, rect, edge, count):
    """Punched holes along one edge."""
    x0, y0, x1, y1 = rect
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    length = (y1 - y0) if edge in ("Left", "Right") else (x1 - x0)
    r = 2.6 if length > 40 or count < 4 else 2.2
    for d in spread(count, length):
        if edge == "Left":
            c.disc(x0 + 5.5, cy + d, r, METAL)
        elif edge == "Right":
            c.disc(x1 - 5.5, cy + d, r, METAL)
        elif edge == "Top":
            c.disc(cx + d, y0 + 5.5, r, METAL)
        else:
            c.disc(cx + d, y1 - 5.5, r, METAL)


def punch_picture(name, count):
    """"LeftPort", "TopLand", ... with count holes; "MixPunch" on mixed sizes."""
    if name == "MixPunch":
        c = mixed_sizes()
        for d in spread(count, 40):
            c.disc(15.5, 24 + d, 2.6, METAL)
        return c
    orientation = "port" if name.endswith("Port") else "land"
    c = new(orientation)
    holes(c, rect_of(orientation), name[:-4], count)
    return c


# ---- two-sided printing -------------------------------------------------------------------

def duplex_picture(mode, orientation):
    """One sheet, or two sheets with the binding edge in blue: the long edge (no tumble) or
    the short edge (tumble)."""
    if mode == "None":
        return new(orientation)
    c = Canvas(SIZE, SIZE)
    x0, y0, x1, y1 = (14, 4, 44, 52) if orientation == "port" else (4, 14, 52, 44)
    sheet(c, (x0 + 8, y0 + 8, x1 + 8, y1 + 8), lines=False)
    sheet(c, (x0, y0, x1, y1))
    long_edge_left = orientation == "port"
    left = (mode == "DuplexNoTumble") == long_edge_left
    if left:
        c.line(x0, y0, x0, y1 - 1, BLUE, 3)
        c.line(x0 + 8, y1, x0 + 8, y1 + 7, BLUE, 3)
    else:
        c.line(x0, y0, x1 - 1, y0, BLUE, 3)
        c.line(x1, y0 + 8, x1 + 7, y0 + 8, BLUE, 3)
    return c


# ---- folds (seen from the side) ----------------------------------------------------------

def profile(c, points, printed_offset):
    """A folded sheet from the side, its printed side traced in blue beside it."""
    c.polyline(points, EDGE, 3)
    if printed_offset:
        dx, dy = printed_offset
        c.polyline([(x + dx, y + dy) for x, y in points], BLUE, 1)


def fold_picture(name):
    if name == "None":
        return new("port")
    c = Canvas(SIZE, SIZE)
    inside = not name.endswith("Outside")
    if name.startswith("BiFoldMulti"):
        for k in range(3):
            profile(c, [(52, 10 + 4 * k), (16 + 6 * k, 32), (52, 54 - 4 * k)], None)
        return c
    if name.startswith("BiFold"):
        profile(c, [(52, 10), (14, 32), (52, 54)], (4, 0) if inside else (-4, 0))
        return c
    if name.startswith("ZFold"):
        pts = [(10, 12), (52, 22), (12, 34), (52, 46)]
        if name == "ZFoldRight":
            pts = [(SIZE - x, y) for x, y in pts]
        profile(c, pts, None)
        return c
    if name.startswith("ZLFold"):
        profile(c, [(8, 50), (56, 50), (30, 36), (56, 22)], (0, -4) if inside else (0, 4))
        return c
    # letter fold: the outer panel wraps round the inner one
    profile(c, [(50, 50), (10, 50), (54, 14), (20, 30)], (0, -4) if inside else (0, 4))
    return c


# ---- colour and job type ------------------------------------------------------------------

def colour_picture(colour):
    c = Canvas(SIZE, SIZE)
    inks = [(0, 170, 230), (230, 0, 130), (250, 215, 0)] if colour else [(30, 30, 30), (120, 120, 120), (200, 200, 200)]
    for (cx, cy), ink in zip([(24, 24), (40, 24), (32, 38)], inks):
        c.disc(cx, cy, 13, ink)
    return c


def small_printer(c, x0, y0, x1, y1):
    """A printer body with a sheet coming out of it."""
    c.box(x0 + 8, y0, x1 - 8, y0 + 16, PAPER, EDGE)
    for y in range(y0 + 5, y0 + 14, 4):
        c.line(x0 + 13, y, x1 - 14, y, LINE)
    c.box(x0, y0 + 12, x1, y1, BODY, BODY_EDGE)
    c.fill_rect(x0 + 6, y0 + 16, x1 - 6, y0 + 19, DARK)
    c.fill_rect(x0 + 4, y1 - 8, x1 - 4, y1 - 6, BODY_EDGE)


def padlock(c, cx, cy):
    c.ring(cx, cy - 6, 7, DARK, 3)
    c.box(cx - 10, cy - 4, cx + 10, cy + 12, (225, 175, 40), (120, 90, 20))
    c.disc(cx, cy + 3, 2, DARK)
    c.line(cx, cy + 3, cx, cy + 8, DARK, 2)


def job_picture(kind):
    c = Canvas(SIZE, SIZE)
    if kind == "Normal":
        small_printer(c, 6, 10, 58, 52)
    elif kind == "Secure":
        sheet(c, (8, 4, 40, 50))
        padlock(c, 42, 44)
    elif kind == "Proof":
        sheet(c, (18, 4, 50, 50), lines=False)
        sheet(c, (10, 10, 42, 58))
        c.polyline([(30, 44), (38, 52), (56, 30)], GREEN, 4)
    elif kind == "Delay":
        sheet(c, (6, 4, 38, 50))
        c.disc(42, 42, 15, PAPER)
        c.ring(42, 42, 15, DARK, 2)
        c.line(42, 42, 42, 32, DARK, 2)
        c.line(42, 42, 50, 46, DARK, 2)
    elif kind == "DFax":
        sheet(c, (6, 10, 36, 54))
        c.polyline([(40, 20), (50, 30), (42, 36), (56, 48)], BLUE, 3)
        c.polygon([(50, 48), (58, 50), (56, 42)], BLUE)
    elif kind == "Box":
        c.box(8, 20, 56, 58, BODY, BODY_EDGE)
        for y in (32, 45):
            c.line(9, y, 55, y, BODY_EDGE)
            c.fill_rect(26, y - 7, 38, y - 4, DARK)
        c.fill_rect(26, 51, 38, 54, DARK)
        sheet(c, (20, 2, 44, 24), lines=False)
    return c


# ---- the printer, and the small pictures --------------------------------------------------

def device_picture(tray_module):
    """The printer from the front; with its tray module underneath when fitted."""
    c = Canvas(160, 96)
    top, bottom = (4, 62) if tray_module else (14, 86)
    c.box(24, top, 136, bottom, BODY, BODY_EDGE, 2)
    c.fill_rect(44, top + 2, 116, top + 8, DARK)           # output slot
    c.box(52, top - 3, 108, top + 3, PAPER, EDGE)           # a printed sheet on the output tray
    c.box(100, top + 12, 128, top + 24, (235, 237, 240), BODY_EDGE)  # control panel
    c.fill_rect(103, top + 15, 117, top + 21, (60, 140, 200))
    c.disc(122, top + 18, 2, GREEN)
    drawer = bottom - 18
    c.line(26, drawer, 134, drawer, BODY_EDGE, 1)
    c.fill_rect(68, drawer + 6, 92, drawer + 9, DARK)
    if tray_module:
        c.box(28, 64, 132, 92, BODY, BODY_EDGE, 2)
        c.line(30, 78, 130, 78, BODY_EDGE, 1)
        for y in (69, 83):
            c.fill_rect(68, y, 92, y + 3, DARK)
    return c


def link_picture():
    """Two arrows, one each way: the printer answers."""
    c = Canvas(20, 16)
    c.line(2, 5, 15, 5, GREEN, 2)
    c.polygon([(18, 5), (13, 1), (13, 9)], GREEN)
    c.line(4, 11, 17, 11, GREEN, 2)
    c.polygon([(1, 11), (6, 7), (6, 15)], GREEN)
    return c


def globe_picture():
    c = Canvas(20, 20)
    c.disc(10, 10, 9, (80, 150, 220))
    c.ring(10, 10, 9, (20, 70, 140), 1)
    c.line(1, 10, 18, 10, (20, 70, 140))
    c.line(10, 1, 10, 18, (20, 70, 140))
    c.ring(10, 10, 5, (20, 70, 140), 1)
    return c


def star_picture():
    import math
    c = Canvas(20, 20)
    pts = []
    for k in range(10):
        r = 9 if k % 2 == 0 else 4
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((10 + r * math.cos(a), 10.5 + r * math.sin(a)))
    c.polygon(pts, (245, 200, 30))
    c.polyline(pts + pts[:1], (150, 110, 0))
    return c


def conflict_icon():
    """A warning triangle with an exclamation mark, on a transparent background."""
    c = Canvas(16, 16, background=(0, 0, 0, 0))
    c.polygon([(8, 0.5), (15.5, 15), (0.5, 15)], (120, 80, 0, 255))
    c.polygon([(8, 3), (13.5, 14), (2.5, 14)], (255, 205, 40, 255))
    c.fill_rect(7, 6, 9, 11, (20, 20, 20, 255))
    c.fill_rect(7, 12, 9, 14, (20, 20, 20, 255))
    return c


# ---- the resource ids ---------------------------------------------------------------------

STAPLES = {
    "None": 12144, "LeftDoublePort": 12152, "LeftQuadPort": 12174, "LeftDoubleLand": 12153,
    "UpperLeftSinglePort": 12160, "UpperLeftSingleLand": 12161, "TopDoublePort": 12158, "TopDoubleLand": 12159,
    "TopQuadLand": 12175, "UpperRightSinglePort": 12162, "UpperRightSingleLand": 12163, "RightDoublePort": 12156,
    "RightQuadPort": 12176, "RightDoubleLand": 12157, "LowerRightSinglePort": 12149, "LowerRightSingleLand": 12150,
    "BottomDoublePort": 12145, "BottomDoubleLand": 12146, "BottomQuadLand": 12177, "LowerLeftSinglePort": 12147,
    "LowerLeftSingleLand": 12148, "SaddleStaple": 12151, "MixStapleSingle": 12154, "MixStapleDouble": 12155,
}
PUNCHES = {  # option: (2 holes, 3 holes, 4 holes)
    "LeftPort": (12123, 12125, 12127), "LeftLand": (12124, 12126, 12128), "TopPort": (12138, 12140, 12142),
    "TopLand": (12139, 12141, 12143), "RightPort": (12132, 12134, 12136), "RightLand": (12133, 12135, 12137),
    "BottomPort": (12117, 12119, 12121), "BottomLand": (12118, 12120, 12122), "MixPunch": (12129, 12130, 12131),
}
FOLDS = {
    "None": 12106, "BiFoldInside": 12107, "BiFoldMulti": 12108, "BiFoldOutside": 12109, "CLFoldInside": 12110,
    "CLFoldOutside": 12111, "ZFoldLeft": 12112, "ZFoldRight": 12113, "ZLFoldInside": 12114, "ZLFoldOutside": 12115,
}
DUPLEX = {("None", "port"): 12102, ("None", "land"): 12103, ("DuplexNoTumble", "port"): 12100,
          ("DuplexNoTumble", "land"): 12101, ("DuplexTumble", "port"): 12104, ("DuplexTumble", "land"): 12105}
JOBS = {"Normal": 12166, "Secure": 12167, "Proof": 12168, "Delay": 12169, "DFax": 12170, "Box": 12178}


def pictures():
    """Every bitmap by resource id."""
    out = {}
    for name, pid in STAPLES.items():
        if name == "None":
            out[pid] = new("port")
        elif name == "SaddleStaple":
            out[pid] = saddle_staple()
        elif name.startswith("MixStaple"):
            out[pid] = mixed_staple(name.endswith("Double"))
        else:
            out[pid] = staple_picture(name)
    out[12116] = new("port")
    for name, ids in PUNCHES.items():
        for count, pid in zip((2, 3, 4), ids):
            out[pid] = punch_picture(name, count)
    for name, pid in FOLDS.items():
        out[pid] = fold_picture(name)
    for (mode, orientation), pid in DUPLEX.items():
        out[pid] = duplex_picture(mode, orientation)
    for kind, pid in JOBS.items():
        out[pid] = job_picture(kind)
    out[12164] = colour_picture(True)
    out[12165] = colour_picture(False)
    out[12173] = link_picture()
    out[11000] = globe_picture()
    out[10950] = star_picture()
    out[11002] = device_picture(False)
    out[11003] = device_picture(True)
    return out


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: drawpictures.py OUTDIR\n")
        return 2
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    lines = ["// Drawn by drawpictures.py at build time; do not edit.\n"]
    for pid, canvas in sorted(pictures().items()):
        canvas.save_bmp(os.path.join(outdir, "%d.bmp" % pid))
        lines.append('%d BITMAP "%d.bmp"\n' % (pid, pid))
    conflict_icon().save_bmp(os.path.join(outdir, "conflict.bmp"))
    lines.append('10006 ICON "conflict.bmp"\n')
    temporary = os.path.join(outdir, "pictures.rc.tmp")
    with open(temporary, "w") as rc:
        rc.writelines(lines)
    os.replace(temporary, os.path.join(outdir, "pictures.rc"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
