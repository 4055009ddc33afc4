"""Draws Skir the way the game does: every contour as a closed line loop, one pixel wide.

Writes a 640 x 480 picture with the end screen's texts at their scales and a few intro lines,
plus a second picture with the whole character set large. With --count it instead prints how
many points the game sends to GL for each character and for the intro's lines. A developer
tool only.
Usage: preview_font.py OUT_SCREEN.png OUT_CHARSET.png | preview_font.py --count [FONT.ttf].
Depends on font.py, fontTools and Pillow.
"""

import sys

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw

from common import data_path
from font import INTRO, point_counts

TEXT_UNIT = 1100.0


class loop_pen(BasePen):
    """Flattens an outline as the game does: a line adds its end, a curve its middle and end."""

    def __init__(self, glyphs):
        super().__init__(glyphs)
        self.loops = []

    def _moveTo(self, pt):
        self.loops.append([pt])

    def _lineTo(self, pt):
        self.loops[-1].append(pt)

    def _qCurveToOne(self, control, pt):
        start = self.loops[-1][-1]
        mid = tuple(0.25 * s + 0.5 * c + 0.25 * e for s, c, e in zip(start, control, pt))
        self.loops[-1].extend([mid, pt])

    def _closePath(self):
        pass


def print_counts(path):
    counts = point_counts(TTFont(path))
    for row in range(0, 95, 19):
        print("  ".join(f"{chr(c)}{counts[chr(c)]:4d}" for c in range(32 + row, 32 + row + 19)))
    total = sum(counts[c] for line in INTRO for c in line)
    print(f"'a': {counts['a']} points; the intro's {len(INTRO)} lines: {total} points")


def drawer(font):
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    glyph_set = font.getGlyphSet()

    def measure(text):
        return sum(hmtx[cmap[ord(c)]][0] for c in text) / TEXT_UNIT

    def draw(d, text, x, y, scale, colour=(255, 255, 255)):
        pen_x = 0.0
        for c in text:
            name = cmap[ord(c)]
            pen = loop_pen(glyph_set)
            glyph_set[name].draw(pen)
            for loop in pen.loops:
                pts = [(x + scale * (pen_x + px / TEXT_UNIT), y - scale * py / TEXT_UNIT) for px, py in loop]
                d.line(pts + [pts[0]], fill=colour, width=1)
            pen_x += hmtx[name][0] / TEXT_UNIT

    return measure, draw


def main(out_screen, out_charset):
    font = TTFont(data_path("fonts", "Skir.ttf"))
    measure, draw = drawer(font)
    img = Image.new("RGB", (640, 480))
    d = ImageDraw.Draw(img)
    for text, y, scale in (("Great work, son!", 50, 20), ("SCORE: 123450", 200, 20), ("MAX JUGGLE: 7", 280, 20),
                           ("Looks like someone needs a Promotion", 370, 10)):
        draw(d, text, 320 - scale * measure(text) / 2, y, scale)
    for k, line in enumerate(("How many can you bring to justice in that time?", "Go forth, Malvorn Jr.!",
                              "I didn't expect to see you up so early!")):
        draw(d, line, 10, 420 + 25 * k, 12, (200, 200, 255))
    draw(d, "CLICK", 500, 130, 20, (255, 255, 0))
    draw(d, "4:59", 20, 130, 20, (255, 255, 0))
    img.save(out_screen)

    sheet = Image.new("RGB", (1200, 560))
    d = ImageDraw.Draw(sheet)
    chars = "".join(chr(c) for c in range(33, 127))
    for row in range(3):
        draw(d, chars[row * 32:(row + 1) * 32], 10, 140 + row * 170, 34)
    sheet.save(out_charset)


if __name__ == "__main__":
    if sys.argv[1] == "--count":
        print_counts(sys.argv[2] if len(sys.argv) > 2 else data_path("fonts", "Skir.ttf"))
    else:
        main(sys.argv[1], sys.argv[2])
