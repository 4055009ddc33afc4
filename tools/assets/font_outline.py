"""Skir's outlines: the traced loops of the swept pen rebuilt from few lines and curves.

Each loop that font_trace.py follows round the swept pen is rebuilt from as few pieces as will
follow it. Sharp corners (where two strokes meet) and long straight runs (the sides of a stroke)
are found first; the bends between them are covered greedily with the longest quadratic curves
that stay within TOLERANCE of the traced line, each curve's control point where the tangents at its
ends meet, so neighbouring curves join smoothly. The game draws every curve as three points (its
start, its middle and its end) and every line as one, so the tolerance is checked both on the true
curve and on those two chords. Depends on font_trace.py and numpy.
"""

import numpy as np

from font_trace import oriented_loops

TOLERANCE = 12.0  # font units a curve, or the game's chords of it, may stray from the traced line
LINE_TOLERANCE = 2.5  # font units: a bend this close to its chord is drawn as a line
STRAIGHT_TOLERANCE = 0.3  # font units: a run this close to a line is straight
STRAIGHT_MIN = 100.0  # font units: a straight run at least this long is drawn as one line
CORNER_REACH = 12.0  # font units along the outline on each side over which a corner is judged
CORNER_DEG = 35.0  # a sharper turn over that reach is a corner, where tangents may break
CORNER_CUT = 12.0  # font units either side of a corner that the trace may have cut across
TANGENT_REACH = 10.0  # font units along the outline on each side that give a point's tangent


def arc_lengths(pts):
    """Distance along an open polyline from its first point to each of its points."""
    steps = np.hypot(*np.diff(pts, axis=0).T)
    return np.concatenate([[0.0], np.cumsum(steps)])


def unit(v):
    n = np.hypot(*v)
    return v / n if n > 1e-9 else None


def turns(loop, reach):
    """For each point of a closed loop: the outline's turn in degrees between the chord from
    reach behind it and the chord to reach ahead of it, and the indices of those two points
    (as indices into the loop laid three times end to end, this point in the middle copy)."""
    n = len(loop)
    ring = np.vstack([loop, loop, loop])
    s = arc_lengths(ring)
    mid = np.arange(n, 2 * n)
    back = np.searchsorted(s, s[mid] - reach, side="right") - 1
    ahead = np.searchsorted(s, s[mid] + reach, side="left")
    d_in = ring[mid] - ring[back]
    d_out = ring[ahead] - ring[mid]
    cos_turn = np.sum(d_in * d_out, axis=1) / np.maximum(np.hypot(*d_in.T) * np.hypot(*d_out.T), 1e-9)
    return np.degrees(np.arccos(np.clip(cos_turn, -1, 1))), back, ahead


def corners(loop):
    """Indices of the loop's sharp corners: where the outline turns by more than CORNER_DEG over
    CORNER_REACH on each side, keeping only the sharpest point of each turn."""
    n = len(loop)
    turn, back, ahead = turns(loop, CORNER_REACH)
    found = []
    for k in np.nonzero(turn > CORNER_DEG)[0]:
        window = np.arange(back[k], ahead[k] + 1) % n
        sharpest = window[turn[window] == turn[window].max()]
        if turn[k] == turn[window].max() and k == sharpest.min():
            found.append(int(k))
    return found


def point_at(ring, s, at):
    """The point at distance at along a polyline whose arc lengths are s."""
    k = int(np.clip(np.searchsorted(s, at) - 1, 0, len(s) - 2))
    t = (at - s[k]) / max(s[k + 1] - s[k], 1e-12)
    return ring[k] + np.clip(t, 0, 1) * (ring[k + 1] - ring[k])


def sharpened(loop):
    """The loop with each corner made sharp again: marching squares cuts a corner across the last
    grid cell, so the points within CORNER_CUT of it give way to the point where the two sides,
    carried on straight from further out, meet. Returns the loop and the corners' new indices."""
    found = corners(loop)
    if not found:
        return loop, []
    n = len(loop)
    ring = np.vstack([loop, loop, loop])
    s = arc_lengths(ring)
    drop, meet = set(), {}
    for k in found:
        at = s[n + k]
        b1, b0 = point_at(ring, s, at - 2 * CORNER_CUT), point_at(ring, s, at - CORNER_CUT)
        a0, a1 = point_at(ring, s, at + CORNER_CUT), point_at(ring, s, at + 2 * CORNER_CUT)
        d0, d1 = b0 - b1, a1 - a0
        det = d0[0] * d1[1] - d0[1] * d1[0]
        if abs(det) < 1e-9:
            continue
        r = a0 - b0
        u = (r[0] * d1[1] - r[1] * d1[0]) / det
        corner = b0 + u * d0
        if np.hypot(*(corner - loop[k])) > 2 * CORNER_CUT:
            continue
        near = np.nonzero(np.abs(s[n:2 * n] - at) < CORNER_CUT)[0]
        drop.update(int(m) for m in near if m != k)
        meet[k] = corner
    keep = [m for m in range(n) if m not in drop]
    new = np.array([meet.get(m, loop[m]) for m in keep])
    return new, [keep.index(k) for k in found]


def loop_tangent(loop, k):
    """The direction of a closed loop at point k, from the points TANGENT_REACH either side."""
    _, back, ahead = turns(loop, TANGENT_REACH)
    n = len(loop)
    return unit(loop[ahead[k] % n] - loop[back[k] % n])


def douglas_peucker(points, tol):
    """Indices of the points that Douglas-Peucker keeps on an open polyline."""
    keep = {0, len(points) - 1}
    todo = [(0, len(points) - 1)]
    while todo:
        i, j = todo.pop()
        if j - i < 2:
            continue
        a, d = points[i], points[j] - points[i]
        n = np.hypot(*d)
        seg = points[i + 1:j]
        if n == 0:
            dist = np.hypot(*(seg - a).T)
        else:
            dist = np.abs(d[0] * (seg[:, 1] - a[1]) - d[1] * (seg[:, 0] - a[0])) / n
        k = int(np.argmax(dist))
        if dist[k] > tol:
            keep.add(i + 1 + k)
            todo += [(i, i + 1 + k), (i + 1 + k, j)]
    return sorted(keep)


def distances_to_polyline(points, line):
    """Each point's distance to the nearest segment of an open polyline."""
    a, b = line[:-1], line[1:]
    d = b - a
    length2 = np.maximum(np.sum(d * d, axis=1), 1e-12)
    rel = points[:, None, :] - a[None, :, :]
    t = np.clip(np.sum(rel * d[None], axis=2) / length2[None], 0, 1)
    off = rel - t[..., None] * d[None]
    return np.sqrt(np.min(np.sum(off * off, axis=2), axis=1))


CURVE_SAMPLES = np.linspace(0, 1, 17)[1:-1]


def curve_through(p0, t0, p2, t2, pts, tol):
    """The control point of the quadratic from p0 to p2 leaving along t0 and arriving along t2, if
    that curve and the game's two chords of it stay within tol of the traced points."""
    det = t0[0] * t2[1] - t0[1] * t2[0]
    if abs(det) < 1e-6:
        return None
    r = p2 - p0
    a = (r[0] * t2[1] - r[1] * t2[0]) / det
    b = (t0[0] * r[1] - t0[1] * r[0]) / det
    chord = np.hypot(*r)
    if a <= 0 or b <= 0 or a > 2 * chord or b > 2 * chord:
        return None
    c = p0 + a * t0
    middle = 0.25 * p0 + 0.5 * c + 0.25 * p2
    if distances_to_polyline(pts, np.array([p0, middle, p2])).max() > tol:
        return None
    u = CURVE_SAMPLES[:, None]
    on_curve = (1 - u) ** 2 * p0 + 2 * u * (1 - u) * c + u * u * p2
    if distances_to_polyline(on_curve, pts).max() > tol:
        return None
    return c


class section:
    """A stretch of traced outline between two breaks, with the tangents known at its ends."""

    def __init__(self, pts, t_start, t_end):
        self.pts = pts
        self.s = arc_lengths(pts)
        self.t_start, self.t_end = t_start, t_end
        self.tangents = {}

    def tangent(self, k):
        if k == 0 and self.t_start is not None:
            return self.t_start
        if k == len(self.pts) - 1 and self.t_end is not None:
            return self.t_end
        if k not in self.tangents:
            lo = np.searchsorted(self.s, self.s[k] - TANGENT_REACH, side="right") - 1
            hi = np.searchsorted(self.s, self.s[k] + TANGENT_REACH, side="left")
            lo, hi = max(lo, 0), min(hi, len(self.pts) - 1)
            self.tangents[k] = unit(self.pts[hi] - self.pts[lo])
        return self.tangents[k]

    def piece(self, i, j, tol):
        """("line",) or ("curve", control) from point i to point j, or None where neither fits."""
        pts = self.pts[i:j + 1]
        if j - i < 2 or distances_to_polyline(pts, pts[[0, -1]]).max() <= LINE_TOLERANCE:
            return ("line",)
        t0, t2 = self.tangent(i), self.tangent(j)
        if t0 is None or t2 is None:
            return None
        c = curve_through(pts[0], t0, pts[-1], t2, pts, tol)
        return None if c is None else ("curve", c)

    def greedy(self, tol):
        """Pieces from the start on, each reaching as far as it still fits, as (end, piece)."""
        pieces, i, last = [], 0, len(self.pts) - 1
        while i < last:
            lo, hi = i + 1, last  # lo always fits: two neighbouring points make a line
            best = (lo, self.piece(i, lo, tol))
            while lo < hi:
                mid = (lo + hi + 1) // 2
                p = self.piece(i, mid, tol)
                if p is None:
                    hi = mid - 1
                else:
                    lo, best = mid, (mid, p)
            pieces.append(best)
            i = best[0]
        return pieces

    def fit(self):
        """The fewest pieces within TOLERANCE, then spread evenly: the smallest tolerance that
        still needs no more pieces."""
        pieces = self.greedy(TOLERANCE)
        lo, hi = 0.0, TOLERANCE
        for _ in range(6):
            mid = 0.5 * (lo + hi)
            tighter = self.greedy(mid)
            if len(tighter) <= len(pieces):
                pieces, hi = tighter, mid
            else:
                lo = mid
        return pieces


def breaks_of(loop, cuts):
    """Where the loop is cut into sections: its corners and the ends of its long straight runs, as
    sorted (index, tangent before, tangent after), and the set of breaks at which a straight run
    starts; a straight run's tangent is its direction."""
    breaks = {k: [None, None] for k in cuts}
    if not cuts:  # a smooth loop is cut where it reaches furthest left and right
        cuts = sorted({int(np.argmin(loop[:, 0])), int(np.argmax(loop[:, 0]))})
        for k in cuts:
            t = loop_tangent(loop, k)
            breaks[k] = [t, t]
    n = len(loop)
    runs = set()
    for a, b in zip(cuts, cuts[1:] + [cuts[0] + n]):
        idx = np.arange(a, b + 1) % n
        pts = loop[idx]
        kept = douglas_peucker(pts, STRAIGHT_TOLERANCE)
        for u, v in zip(kept, kept[1:]):
            direction = unit(pts[v] - pts[u])
            if np.hypot(*(pts[v] - pts[u])) >= STRAIGHT_MIN and direction is not None:
                breaks.setdefault(int(idx[u]), [None, None])[1] = direction
                breaks.setdefault(int(idx[v]), [None, None])[0] = direction
                runs.add(int(idx[u]))
    return sorted((k, t[0], t[1]) for k, t in breaks.items()), runs


def whole(p):
    return tuple(int(v) for v in np.rint(p))


def fitted(loop):
    """One traced loop as a contour: (start, [("line", end) or ("curve", control, end), ...]) in
    whole font units, its last piece ending at its start."""
    loop, cuts = sharpened(loop)
    breaks, runs = breaks_of(loop, cuts)
    n = len(loop)
    start = whole(loop[breaks[0][0]])
    segments, pen = [], start
    for (a, _, t_after), (b, t_before, _) in zip(breaks, breaks[1:] + [(breaks[0][0] + n,) + breaks[0][1:]]):
        pts = loop[np.arange(a, b + 1) % n]
        pieces = [(len(pts) - 1, ("line",))] if a in runs else section(pts, t_after, t_before).fit()
        for last, piece in pieces:
            end = whole(pts[last])
            if end == pen:
                continue
            control = whole(piece[1]) if piece[0] == "curve" else pen
            segments.append(("line", end) if control in (pen, end) else ("curve", control, end))
            pen = end
    return start, segments


def contours(strokes):
    """The glyph's contours, outer ones clockwise and holes counter-clockwise (y up)."""
    if not strokes:
        return []
    return [fitted(loop) for loop in oriented_loops(strokes)]
