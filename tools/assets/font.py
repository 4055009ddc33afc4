"""Builds Skir, Pitfling's font: pen strokes swept into outlines, written as a TrueType file.

The strokes of font_glyphs.py are swept by a round pen: the distance from each point of a fine
grid to the nearest stroke, less half the pen's width, is a field whose zero line is the outline.
Marching squares traces that line into closed loops, Douglas-Peucker keeps the corners and enough
points on the curves, and the loops become TrueType contours of straight segments (outer loops
clockwise, holes counter-clockwise), em 2048: straight edges stay lines, gentle bends become
short quadratic splines. The game draws each contour as a line loop and flattens each curve to
three points, which is why the curves are kept short.

Every text the game draws must fit in its 640-pixel window at the scale it is drawn
(width = scale x sum of advances / 1100); the build checks that and stops if one does not.
Writes data/fonts/Skir.ttf. Depends on font_glyphs.py, common.py, numpy and fontTools.
"""

import sys

import numpy as np
from fontTools.agl import UV2AGL
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

from common import data_path
from font_glyphs import ASC, CAP, DESC, STROKE, XH, glyphs

EM = 2048
SIDE = 95  # side bearing beyond the pen's edge, in font units
GRID = 4.0  # font units between samples of the distance field
TOLERANCE = 3.0  # how far a simplified outline may stray from the traced one
MAX_CURVE_TURN_DEG = 40.0  # a gentler bend between two short edges is part of a curve
MAX_CURVE_EDGE = 180.0  # font units; a longer edge is a straight part of the outline
TEXT_UNIT = 1100.0  # font units in one text unit of the game
WINDOW_PX = 640

INTRO = [
    "Oh hello there son!", "I didn't expect to see you up so early!", "I guess I can't hide it any longer...",
    "So I might as well give this to you now!", "Do you like it?", "It's that shotgun you always wanted!",
    "How about we go test it out downstairs.", "I have a fresh shipment of people...",
    "You know, the ones who hate my guts.", "Now I want you to show me your skills.",
    "When you're ready, just pull the lever.", "The farther you pull it, the further they fly!",
    "Try to be stylish!", "Style makes me very happy.", "You want a happy papa, don't you?",
    "I'll give you five minutes.", "How many can you bring to justice in that time?", "Go forth, Malvorn Jr.!",
]
# (text, scale, left edge in pixels): the widest forms of every text the game draws in the window
GAME_TEXTS = [(line, 12, 10) for line in INTRO] + [
    ("CLICK", 20, 500),
    ("Great work, son!", 20, 0),
    ("SCORE: 2147483647", 20, 0),
    ("MAX JUGGLE: 2147483647", 20, 0),
    ("Looks like someone needs a Promotion", 10, 0),
    ("-2147483648", 20, 0),
    ("5:00", 20, 20),
]


def segments_of(strokes):
    segs = []
    for s in strokes:
        pts = np.asarray(s, dtype=np.float64)
        if len(pts) == 1:
            pts = np.vstack([pts, pts])
        segs.extend(zip(pts[:-1], pts[1:]))
    return segs


def distance_field(strokes):
    """Half the pen's width less the distance to the nearest stroke, sampled on a grid."""
    pts = np.vstack([np.asarray(s, dtype=np.float64) for s in strokes])
    pad = STROKE / 2 + 3 * GRID
    x0, y0 = pts.min(axis=0) - pad
    x1, y1 = pts.max(axis=0) + pad
    xs = np.arange(x0, x1 + GRID, GRID)
    ys = np.arange(y0, y1 + GRID, GRID)
    px, py = np.meshgrid(xs, ys)
    best = np.full(px.shape, np.inf)
    for a, b in segments_of(strokes):
        d = b - a
        length2 = float(np.dot(d, d))
        if length2 == 0:
            dist2 = (px - a[0]) ** 2 + (py - a[1]) ** 2
        else:
            t = np.clip(((px - a[0]) * d[0] + (py - a[1]) * d[1]) / length2, 0, 1)
            dist2 = (px - a[0] - t * d[0]) ** 2 + (py - a[1] - t * d[1]) ** 2
        np.minimum(best, dist2, out=best)
    field = STROKE / 2 - np.sqrt(best)
    field[np.abs(field) < 1e-6] = 1e-6  # no sample exactly on the line
    return xs, ys, field


def trace(xs, ys, f):
    """Marching squares: the closed loops where f crosses zero, as lists of (x, y)."""
    inside = f > 0
    rows, cols = f.shape

    def crossing(edge):
        kind, i, j = edge
        if kind == "h":
            a, b = f[i, j], f[i, j + 1]
            t = a / (a - b)
            return (xs[j] + t * GRID, ys[i])
        a, b = f[i, j], f[i + 1, j]
        t = a / (a - b)
        return (xs[j], ys[i] + t * GRID)

    links = {}

    def connect(e1, e2):
        links.setdefault(e1, []).append(e2)
        links.setdefault(e2, []).append(e1)

    a = inside[:-1, :-1]
    b = inside[:-1, 1:]
    c = inside[1:, 1:]
    d = inside[1:, :-1]
    mixed = ~((a == b) & (b == c) & (c == d))
    for i, j in zip(*np.nonzero(mixed)):
        T, B = ("h", i, j), ("h", i + 1, j)
        L, R = ("v", i, j), ("v", i, j + 1)
        ca, cb, cc, cd = inside[i, j], inside[i, j + 1], inside[i + 1, j + 1], inside[i + 1, j]
        edges = [e for e, hit in ((T, ca != cb), (R, cb != cc), (B, cc != cd), (L, cd != ca)) if hit]
        if len(edges) == 2:
            connect(*edges)
        else:  # a saddle: the centre decides which corners join
            centre = (f[i, j] + f[i, j + 1] + f[i + 1, j + 1] + f[i + 1, j]) > 0
            if centre == ca:
                connect(T, R)
                connect(B, L)
            else:
                connect(L, T)
                connect(R, B)
    loops = []
    seen = set()
    for start in links:
        if start in seen:
            continue
        loop = [start]
        seen.add(start)
        prev, cur = None, start
        while True:
            nxt = [e for e in links[cur] if e != prev]
            nxt = nxt[0] if nxt else links[cur][0]
            if nxt == start:
                break
            if nxt in seen:
                break
            seen.add(nxt)
            loop.append(nxt)
            prev, cur = cur, nxt
        if len(loop) >= 3:
            loops.append(np.array([crossing(e) for e in loop]))
    return loops


def douglas_peucker(points, tol):
    if len(points) < 3:
        return points
    a, b = points[0], points[-1]
    d = b - a
    n = np.hypot(*d)
    if n == 0:
        dist = np.hypot(*(points - a).T)
    else:
        dist = np.abs(d[0] * (points[:, 1] - a[1]) - d[1] * (points[:, 0] - a[0])) / n
    k = int(np.argmax(dist))
    if dist[k] <= tol:
        return np.array([a, b])
    left = douglas_peucker(points[: k + 1], tol)
    right = douglas_peucker(points[k:], tol)
    return np.vstack([left[:-1], right])


def simplify_loop(loop, tol):
    """Douglas-Peucker on a closed loop, split at two far-apart points."""
    far = int(np.argmax(np.hypot(*(loop - loop[0]).T)))
    first = douglas_peucker(np.vstack([loop[: far + 1]]), tol)
    second = douglas_peucker(np.vstack([loop[far:], loop[:1]]), tol)
    pts = np.vstack([first[:-1], second[:-1]])
    out = [tuple(p) for p in np.rint(pts).astype(int)]
    dedup = [p for k, p in enumerate(out) if p != out[k - 1]]
    return dedup


def signed_area(pts):
    p = np.asarray(pts, dtype=np.float64)
    return 0.5 * np.sum(p[:, 0] * np.roll(p[:, 1], -1) - np.roll(p[:, 0], -1) * p[:, 1])


def point_in(pt, poly):
    x, y = pt
    p = np.asarray(poly, dtype=np.float64)
    x1, y1 = p[:, 0], p[:, 1]
    x2, y2 = np.roll(x1, -1), np.roll(y1, -1)
    crosses = ((y1 > y) != (y2 > y)) & (x < (x2 - x1) * (y - y1) / np.where(y2 == y1, 1, y2 - y1) + x1)
    return bool(np.sum(crosses) % 2)


def outline(strokes):
    """The glyph's contours: outer loops clockwise, holes counter-clockwise (y up)."""
    if not strokes:
        return []
    xs, ys, f = distance_field(strokes)
    loops = [simplify_loop(l, TOLERANCE) for l in trace(xs, ys, f)]
    loops = [l for l in loops if len(l) >= 3 and abs(signed_area(l)) > 200]
    result = []
    for k, loop in enumerate(loops):
        depth = sum(point_in(loop[0], other) for m, other in enumerate(loops) if m != k)
        clockwise = signed_area(loop) < 0
        if clockwise != (depth % 2 == 0):
            loop = loop[::-1]
        result.append(loop)
    return result


def curve_flags(loop):
    """Which corners of a traced loop are TrueType off-curve points.

    Where the outline bends gently between short edges it is a curve: those corners become
    quadratic control points, and TrueType's implied on-curve points fall midway between them, so
    a run of them is a smooth quadratic spline. Sharp corners and the ends of long straight edges
    stay on the outline. A curve that the game flattens to its start, middle and end then still
    follows the round shape closely, because every curve spans only a few degrees of it.
    """
    p = np.asarray(loop, dtype=np.float64)
    before = p - np.roll(p, 1, axis=0)
    after = np.roll(p, -1, axis=0) - p
    len_b = np.hypot(*before.T)
    len_a = np.hypot(*after.T)
    cos_turn = np.sum(before * after, axis=1) / np.maximum(len_b * len_a, 1e-9)
    gentle = cos_turn > np.cos(np.radians(MAX_CURVE_TURN_DEG))
    short = (len_b < MAX_CURVE_EDGE) & (len_a < MAX_CURVE_EDGE)
    on_curve = ~(gentle & short)
    if not on_curve.any():
        on_curve[0] = True
    return on_curve


def draw_contour(pen, loop, on_curve):
    """Feeds one loop to a TrueType pen as lines and quadratic splines, starting on the outline."""
    start = int(np.argmax(on_curve))
    pts = loop[start:] + loop[:start]
    flags = list(on_curve[start:]) + list(on_curve[:start])
    pen.moveTo(pts[0])
    pending = []
    for pt, on in zip(pts[1:] + [pts[0]], flags[1:] + [True]):
        if not on:
            pending.append(pt)
            continue
        if pending:
            pen.qCurveTo(*pending, pt)
            pending = []
        elif pt != pts[0]:
            pen.lineTo(pt)
    pen.closePath()


def build():
    shapes = glyphs()
    order = [".notdef"] + [UV2AGL[c] for c in range(32, 127)]
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({c: UV2AGL[c] for c in range(32, 127)})
    glyf, metrics = {}, {}
    half = STROKE // 2

    pen = TTGlyphPen(None)
    for contour in ([(100, 0), (100, CAP), (800, CAP), (800, 0)], [(200, 100), (700, 100), (700, CAP - 100), (200, CAP - 100)]):
        pen.moveTo(contour[0])
        for p in contour[1:]:
            pen.lineTo(p)
        pen.closePath()
    glyf[".notdef"] = pen.glyph()
    metrics[".notdef"] = (900, 100)

    for code in range(32, 127):
        ch = chr(code)
        strokes = shapes[ch]
        name = UV2AGL[code]
        pen = TTGlyphPen(None)
        if strokes:
            min_x = min(min(x for x, _ in s) for s in strokes)
            max_x = max(max(x for x, _ in s) for s in strokes)
            shift = SIDE + half - min_x
            for contour in outline(strokes):
                pts = [(x + int(round(shift)), y) for x, y in contour]
                draw_contour(pen, pts, curve_flags(pts))
            advance = int(round(max_x - min_x + 2 * (SIDE + half)))
            lsb = SIDE
        else:
            advance, lsb = 520, 0
        glyf[name] = pen.glyph()
        metrics[name] = (advance, lsb)

    fb.setupGlyf(glyf)
    # left side bearings as the glyphs really have them
    real = {}
    for name, (adv, _) in metrics.items():
        g = fb.font["glyf"][name]
        g.recalcBounds(fb.font["glyf"])
        real[name] = (adv, getattr(g, "xMin", 0) if g.numberOfContours else 0)
    fb.setupHorizontalMetrics(real)
    fb.setupHorizontalHeader(ascent=ASC + half + 200, descent=DESC - half - 60)
    fb.setupNameTable({
        "familyName": "Skir",
        "styleName": "Regular",
        "uniqueFontIdentifier": "Pitfling: Skir Regular",
        "fullName": "Skir Regular",
        "psName": "Skir-Regular",
        "version": "Version 1.000",
        "copyright": "Drawn for Pitfling by its own font script.",
    })
    fb.setupOS2(sTypoAscender=ASC + half, sTypoDescender=DESC - half, sTypoLineGap=200,
                usWinAscent=ASC + half + 200, usWinDescent=-(DESC - half - 60),
                sxHeight=XH + half, sCapHeight=CAP + half, achVendID="PITF")
    fb.setupPost()
    fb.setupHead(unitsPerEm=EM)
    return fb.font, real


def check_texts(font, metrics):
    cmap = font.getBestCmap()
    ok = True
    for text, scale, left in GAME_TEXTS:
        width_units = sum(metrics[cmap[ord(c)]][0] for c in text) / TEXT_UNIT
        px = scale * width_units
        centred = left == 0
        room = WINDOW_PX if centred else WINDOW_PX - left
        status = "ok" if px <= room else "TOO WIDE"
        ok = ok and px <= room
        print(f"  {px:6.1f} px of {room:3d} at scale {scale:2d}: {text!r} {status}")
    return ok


def main():
    font, metrics = build()
    path = data_path("fonts", "Skir.ttf")
    font.save(path)
    ok = check_texts(font, metrics)
    if not ok:
        sys.exit("a game text does not fit in the window")


if __name__ == "__main__":
    main()
