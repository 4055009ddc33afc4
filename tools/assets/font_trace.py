"""Skir's outlines as traced: round-pen strokes swept into a distance field, followed round.

The distance from each point of a fine grid to the nearest stroke, less half the pen's width, is a
field whose zero line is the outline of the swept pen. Marching squares traces that line into
dense closed loops, a point every few font units, which font_outline.py then rebuilds from few
pieces. Depends on font_glyphs.py and numpy.
"""

import numpy as np

from font_glyphs import STROKE

GRID = 4.0  # font units between samples of the distance field
SMALLEST_LOOP = 200.0  # square font units; traced specks smaller than this are dropped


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
    """Marching squares: the closed loops where f crosses zero, as arrays of (x, y)."""
    inside = f > 0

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
            if nxt == start or nxt in seen:
                break
            seen.add(nxt)
            loop.append(nxt)
            prev, cur = cur, nxt
        if len(loop) >= 3:
            loops.append(np.array([crossing(e) for e in loop]))
    return loops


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


def oriented_loops(strokes):
    """The traced loops, outer ones clockwise and holes counter-clockwise (y up)."""
    loops = [l for l in trace(*distance_field(strokes)) if abs(signed_area(l)) > SMALLEST_LOOP]
    result = []
    for k, loop in enumerate(loops):
        depth = sum(point_in(loop[0], other) for m, other in enumerate(loops) if m != k)
        clockwise = signed_area(loop) < 0
        result.append(loop[::-1].copy() if clockwise != (depth % 2 == 0) else loop)
    return result
