"""Builds Skir, Pitfling's font: pen strokes swept into outlines, written as a TrueType file.

font_trace.py sweeps the round-pen strokes of font_glyphs.py into dense traced loops, and
font_outline.py rebuilds each loop from few pieces: straight lines along the sides of strokes and
quadratic curves round their bends and ends, outer contours clockwise and holes counter-clockwise,
em 2048. The game draws each contour as a line loop every frame, one vertex per line and three
per curve, so the fewer pieces the lighter the text: the build counts the points of the intro's
lines as the game sends them and stops if they go over INTRO_POINT_BUDGET.

Every text the game draws must fit in its 640-pixel window at the scale it is drawn
(width = scale x sum of advances / 1100); the build checks that too and stops if one does not.
Writes data/fonts/Skir.ttf. Depends on font_glyphs.py, font_trace.py, font_outline.py,
common.py, numpy and fontTools.
"""

import sys

from fontTools.agl import UV2AGL
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.basePen import BasePen
from fontTools.pens.ttGlyphPen import TTGlyphPen

from common import data_path
from font_glyphs import ASC, CAP, DESC, STROKE, XH, glyphs
from font_outline import contours

EM = 2048
SIDE = 95  # side bearing beyond the pen's edge, in font units
TEXT_UNIT = 1100.0  # font units in one text unit of the game
WINDOW_PX = 640
INTRO_POINT_BUDGET = 20000  # vertices a frame of the intro's lines may send to GL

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


def draw_contour(pen, contour, shift):
    """Feeds one fitted contour, moved right by shift, to a TrueType pen."""
    start, segments = contour
    moved = lambda p: (p[0] + shift, p[1])
    pen.moveTo(moved(start))
    for kind, *points in segments:
        if kind == "line":
            pen.lineTo(moved(points[0]))
        else:
            pen.qCurveTo(*map(moved, points))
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
            for contour in contours(strokes):
                draw_contour(pen, contour, int(round(shift)))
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


class count_pen(BasePen):
    """Counts the points the game's outline walk keeps for one glyph: the glyph's first move one,
    a line one, a curve three, and the closing line back to a contour's start one."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.points = 0
        self.start = None

    def _moveTo(self, pt):
        self.points += 1 if self.start is None else 0
        self.start = pt

    def _lineTo(self, pt):
        self.points += 1

    def _qCurveToOne(self, control, pt):
        self.points += 3

    def _closePath(self):
        if self._getCurrentPoint() != self.start:
            self.points += 1


def point_counts(font):
    """The points of each printable character as the game draws it, by character."""
    cmap = font.getBestCmap()
    glyph_set = font.getGlyphSet()
    counts = {}
    for code in range(32, 127):
        pen = count_pen(glyph_set)
        glyph_set[cmap[code]].draw(pen)
        counts[chr(code)] = pen.points
    return counts


def check_points(font):
    counts = point_counts(font)
    total = sum(counts[c] for line in INTRO for c in line)
    print(f"  {total} points for the intro's {len(INTRO)} lines, of {INTRO_POINT_BUDGET}; 'a' has {counts['a']}")
    return total <= INTRO_POINT_BUDGET


def main():
    font, metrics = build()
    path = data_path("fonts", "Skir.ttf")
    font.save(path)
    fits = check_texts(font, metrics)
    light = check_points(font)
    if not fits:
        sys.exit("a game text does not fit in the window")
    if not light:
        sys.exit("the intro's lines have more points than the game should draw each frame")


if __name__ == "__main__":
    main()
