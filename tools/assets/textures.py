"""Pitfling's pictures: stone, fabric, lever handle, crosshair, blood splat and the desktop icon.

Each picture is drawn from numbers alone under a fixed seed and written to data/textures/ (the
icon to tools/install/). The stone and the fabric wrap at their edges so that the room and the
clothes can repeat them without seams; the sprites carry soft alpha.
Depends on common.py, numpy and Pillow.
"""

import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from common import REPO, bleed_colour, save_png, shade_from_height, supersampled, tileable_noise


def stone(seed=1201, size=256):
    """Rough stone blocks in staggered courses; the floor repeats this 4 x 4, walls up to 12 x 4."""
    rng = np.random.default_rng(seed)
    rows = 4
    row_h = size // rows
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float64)

    # wobble the joints so the blocks look hewn, not ruled; the warp itself wraps
    warp_x = (tileable_noise(rng, size, 2.2, 2) - 0.5) * 9.0
    warp_y = (tileable_noise(rng, size, 2.2, 2) - 0.5) * 9.0
    wx = (xx + warp_x) % size
    wy = (yy + warp_y) % size

    row = (wy // row_h).astype(int) % rows
    in_row = wy - row * row_h
    dist_y = np.minimum(in_row, row_h - in_row)

    dist_x = np.full((size, size), 1e9)
    block_id = np.zeros((size, size), dtype=int)
    block_tint = []
    for r in range(rows):
        widths = []
        while sum(widths) < size:
            widths.append(int(rng.integers(58, 120)))
        excess = sum(widths) - size
        widths[-1] -= excess
        if widths[-1] < 40:  # fold a sliver into its neighbour
            widths[-2] += widths.pop()
        offset = float(rng.integers(0, size))
        edges = offset + np.cumsum([0] + widths[:-1])
        mask = row == r
        px = wx[mask]
        best = np.full(px.shape, 1e9)
        ident = np.zeros(px.shape, dtype=int)
        for k, e in enumerate(edges):
            d = (px - e) % size  # distance past this block's left joint
            inside = d < widths[k]
            to_joint = np.minimum(d, widths[k] - d)
            ident = np.where(inside, len(block_tint) + k, ident)
            best = np.where(inside, to_joint, best)
        dist_x[mask] = best
        block_id[mask] = ident
        for _ in widths:
            block_tint.append(
                (rng.uniform(0.82, 1.08), rng.uniform(-0.05, 0.05), rng.uniform(-0.5, 0.5))
            )

    dist = np.minimum(dist_x, dist_y)
    mortar = 2.2
    bevel = 9.0
    edge = np.clip((dist - mortar) / bevel, 0.0, 1.0)
    edge = edge * edge * (3 - 2 * edge)

    lumps = tileable_noise(rng, size, 1.6, 3)
    grit = tileable_noise(rng, size, 0.6, 8)
    pits = tileable_noise(rng, size, 1.1, 10)
    height = edge * (0.75 + 0.35 * lumps) + 0.12 * grit - 0.25 * np.clip(pits - 0.78, 0, 1)
    height = np.where(dist < mortar, 0.05 * grit, height)
    shade = shade_from_height(height * 10.0, strength=1.6)

    tint = np.array(block_tint)
    bright = tint[block_id, 0]
    warm = tint[block_id, 1]
    phase = tint[block_id, 2]
    mottle = tileable_noise(rng, size, 1.3, 2)
    base = np.stack([0.66 + warm, 0.62 + 0 * warm, 0.56 - warm * 0.5], axis=2)
    grain = 0.78 + 0.30 * mottle + 0.12 * (grit - 0.5) + 0.05 * phase * (lumps - 0.5)
    colour = base * (bright * grain)[..., None] * 255.0
    colour *= np.clip(shade, 0.35, 1.4)[..., None]
    mortar_colour = np.array([88.0, 82.0, 74.0]) * (0.85 + 0.3 * grit)[..., None]
    blend = np.clip((dist - mortar + 0.8) / 1.6, 0, 1)[..., None]
    colour = colour * blend + mortar_colour * (1 - blend)
    # a few dark stains that run over joints
    stains = tileable_noise(rng, size, 1.8, 2)
    colour *= (1.0 - 0.22 * np.clip((stains - 0.62) * 4.0, 0, 1))[..., None]
    save_png(colour, "textures", "stone.png")


def fabric(seed=1202, size=128):
    """A light, neutral plain weave: shirt and trouser colours multiply it."""
    rng = np.random.default_rng(seed)
    thread = 8
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float64)
    col = (xx // thread).astype(int)
    row = (yy // thread).astype(int)
    across_x = (xx % thread + 0.5) / thread  # 0..1 across a warp thread
    across_y = (yy % thread + 0.5) / thread
    warp_on_top = (col + row) % 2 == 0
    # each thread is a rounded strand: bright along its crown, darker where it dips under
    warp_prof = np.sin(np.pi * across_x)
    weft_prof = np.sin(np.pi * across_y)
    along_warp = 0.85 + 0.15 * np.sin(np.pi * across_y)
    along_weft = 0.85 + 0.15 * np.sin(np.pi * across_x)
    light = np.where(warp_on_top, warp_prof * along_warp, weft_prof * along_weft)
    n_threads = size // thread
    warp_tone = rng.uniform(0.95, 1.03, n_threads)[col]
    weft_tone = rng.uniform(0.95, 1.03, n_threads)[row]
    tone = np.where(warp_on_top, warp_tone, weft_tone)
    fibre = tileable_noise(rng, size, 0.4, 16)
    slub = tileable_noise(rng, size, 1.5, 2)
    value = (0.74 + 0.22 * light) * tone * (0.95 + 0.08 * fibre) * (0.97 + 0.05 * slub)
    base = np.array([246.0, 244.0, 238.0])
    save_png(base * value[..., None], "textures", "fabric.png")


def pull(size=64):
    """The lever handle: a red rubber grip on a chrome stem, transparent around it.

    The HUD draws it 64 x 64 with the track through row 20 and grabs it by its upper 40 rows, so
    the grip fills those rows and the stem and foot hang below.
    """

    def draw(img, f):
        d = ImageDraw.Draw(img)
        s = lambda *v: [c * f for c in v]
        outline = (28, 20, 20, 255)
        # stem and foot
        d.rounded_rectangle(s(26, 30, 38, 54), radius=2 * f, fill=outline)
        d.rounded_rectangle(s(14, 50, 50, 61), radius=4 * f, fill=outline)
        for x in range(27 * f, 37 * f):
            t = (x - 27 * f) / (10 * f)
            v = int(120 + 120 * np.sin(np.pi * (0.15 + 0.7 * t)))
            d.line([(x, 31 * f), (x, 53 * f)], fill=(v, v, min(255, v + 10), 255))
        for y in range(51 * f, 60 * f):
            t = (y - 51 * f) / (9 * f)
            v = int(200 - 110 * t)
            d.line([(15 * f + 3 * f, y), (49 * f - 3 * f, y)], fill=(v, v, v + 8, 255))
        # grip body with shading from a light above
        d.rounded_rectangle(s(4, 3, 60, 38), radius=10 * f, fill=outline)
        for y in range(5 * f, 36 * f):
            t = (y - 5 * f) / (31 * f)
            glow = np.exp(-((t - 0.25) ** 2) / 0.02)
            r = int(150 + 70 * (1 - t) + 30 * glow)
            g = int(22 + 20 * glow)
            b = int(26 + 20 * glow)
            inset = int(f * (8 - 7 * np.sqrt(max(0.0, 1 - ((t - 0.5) * 2) ** 2 * 0.9))))
            d.line([(6 * f + inset, y), (58 * f - inset, y)], fill=(min(r, 255), g, b, 255))
        # finger grooves and chevrons pointing the way to pull
        for gx in (16, 24, 40, 48):
            d.line([(gx * f, 9 * f), (gx * f, 32 * f)], fill=(110, 12, 16, 255), width=f + 1)
        for cx in (29, 35):
            d.line(s(cx, 14, cx + 4, 20.5, cx, 27), fill=(255, 214, 190, 255), width=2 * f)

    rgba = supersampled(draw, size)
    save_png(bleed_colour(rgba), "textures", "pull.png")


def crosshair(size=64):
    """A ring with four ticks: a bright core in a dark rim reads on stone and on blue water."""

    def shape(img, f, grow, colour):
        d = ImageDraw.Draw(img)
        c = size * f / 2
        g = grow * f
        r_out, r_in = 19 * f + g, 15 * f - g
        d.ellipse([c - r_out, c - r_out, c + r_out, c + r_out], fill=colour)
        d.ellipse([c - r_in, c - r_in, c + r_in, c + r_in], fill=(0, 0, 0, 0))
        half = 1.6 * f + g
        for a in range(4):
            ux, uy = np.cos(a * np.pi / 2), np.sin(a * np.pi / 2)
            for r0, r1 in ((6, 12), (22, 29)):
                x0, y0 = c + ux * (r0 * f - g), c + uy * (r0 * f - g)
                x1, y1 = c + ux * (r1 * f + g), c + uy * (r1 * f + g)
                d.polygon(
                    [
                        (x0 - uy * half, y0 + ux * half),
                        (x1 - uy * half, y1 + ux * half),
                        (x1 + uy * half, y1 - ux * half),
                        (x0 + uy * half, y0 - ux * half),
                    ],
                    fill=colour,
                )
        dot = 2.2 * f + g
        d.ellipse([c - dot, c - dot, c + dot, c + dot], fill=colour)

    rim = supersampled(lambda img, f: shape(img, f, 1.6, (0, 0, 0, 200)), size)
    core = supersampled(lambda img, f: shape(img, f, 0.0, (255, 236, 64, 255)), size)
    a_core = core[..., 3:4] / 255.0
    a_rim = rim[..., 3:4] / 255.0
    alpha = a_core + a_rim * (1 - a_core)
    rgb = (core[..., :3] * a_core + rim[..., :3] * a_rim * (1 - a_core)) / np.maximum(alpha, 1e-9)
    save_png(bleed_colour(np.concatenate([rgb, alpha * 255.0], axis=2)), "textures", "crosshair.png")


def blood(seed=1205, size=64):
    """A splat: a lobed blob, a few droplets and streaks, all with soft alpha edges."""
    rng = np.random.default_rng(seed)
    f = 4
    big = size * f
    yy, xx = np.mgrid[0:big, 0:big].astype(np.float64)
    cx = cy = big / 2
    dx, dy = xx - cx, yy - cy
    r = np.hypot(dx, dy) / f
    theta = np.arctan2(dy, dx)
    radius = np.full_like(r, 13.0)
    for k in range(2, 9):
        radius += rng.uniform(0.4, 2.4) / np.sqrt(k) * np.cos(k * theta + rng.uniform(0, 2 * np.pi))
    mask = (r < radius).astype(np.float64)
    for _ in range(11):  # droplets flung outward, smaller the farther out
        a = rng.uniform(0, 2 * np.pi)
        dist = rng.uniform(15, 27)
        rad = max(1.8, 5.0 - dist * 0.1 + rng.uniform(-0.6, 0.6))
        px, py = cx + np.cos(a) * dist * f, cy + np.sin(a) * dist * f
        mask = np.maximum(mask, (np.hypot(xx - px, yy - py) < rad * f).astype(np.float64))
    for _ in range(5):  # streaks joining the blob to a droplet
        a = rng.uniform(0, 2 * np.pi)
        length = rng.uniform(16, 24)
        along = dx * np.cos(a) + dy * np.sin(a)
        across = -dx * np.sin(a) + dy * np.cos(a)
        width = (3.0 - along / (length * f) * 1.8) * f
        streak = (along > 0) & (along < length * f) & (np.abs(across) < width)
        mask = np.maximum(mask, streak.astype(np.float64))
    img = Image.fromarray((mask * 255).astype(np.uint8)).filter(ImageFilter.GaussianBlur(1.1 * f))
    img = img.resize((size, size), Image.LANCZOS)
    alpha = np.asarray(img).astype(np.float64) / 255.0
    alpha = np.clip((alpha - 0.08) / 0.75, 0, 1)
    alpha = alpha * alpha * (3 - 2 * alpha)
    # fade the outer ring to nothing so the quad's square never shows
    ys, xs = np.mgrid[0:size, 0:size]
    rim = np.hypot(xs - size / 2 + 0.5, ys - size / 2 + 0.5) / (size / 2)
    alpha *= np.clip((1.0 - rim) / 0.12, 0, 1)
    depth = np.clip(alpha * 1.3, 0, 1)
    speck = tileable_noise(rng, size, 1.0, 4)
    red = 95 + 85 * depth + 20 * (speck - 0.5)
    rgb = np.stack([red, 6 + 10 * (1 - depth), 8 + 10 * (1 - depth)], axis=2)
    save_png(np.concatenate([rgb, alpha[..., None] * 240.0], axis=2), "textures", "blood.png")


def icon(size=64):
    """The desktop icon: a body flung over a pit of bloody spikes, under a crosshair."""

    def draw(img, f):
        d = ImageDraw.Draw(img)
        s = lambda *v: [c * f for c in v]
        d.rounded_rectangle(s(1, 1, 63, 63), radius=10 * f, fill=(44, 38, 36, 255))
        for y in range(2 * f, 40 * f, f):  # dim stone wall, lit from above
            v = int(70 - 25 * y / (40 * f))
            d.line([(3 * f, y), (61 * f, y)], fill=(v + 8, v + 2, v - 4, 255))
        for row, y in enumerate((10, 20, 30)):
            d.line(s(3, y, 61, y), fill=(34, 30, 28, 255), width=f)
            for x in range(6 + 8 * (row % 2), 60, 16):
                d.line(s(x, max(y - 10, 3), x, y), fill=(34, 30, 28, 255), width=f)
        d.rectangle(s(3, 52, 61, 61), fill=(58, 50, 46, 255))
        for i, (x, h) in enumerate(((9, 16), (19, 20), (29, 14), (39, 21), (49, 17), (57, 12))):
            d.polygon(s(x - 4, 54, x + 4, 54, x, 54 - h), fill=(150, 152, 150, 255))
            d.polygon(s(x - 1.6, 54 - h * 0.6, x + 1.6, 54 - h * 0.6, x, 54 - h), fill=(200, 0, 0, 255))
        # the flying body: head, torso and flailing limbs
        body = (235, 196, 170, 255)
        shirt = (60, 120, 210, 255)
        d.ellipse(s(34, 8, 42, 16), fill=body)
        d.line(s(37, 16, 29, 27), fill=shirt, width=5 * f)
        d.line(s(35, 19, 44, 17, 49, 11), fill=shirt, width=3 * f)
        d.line(s(33, 21, 24, 17, 19, 20), fill=shirt, width=3 * f)
        d.line(s(29, 27, 35, 34, 33, 40), fill=(70, 70, 80, 255), width=3 * f)
        d.line(s(29, 27, 21, 31, 15, 28), fill=(70, 70, 80, 255), width=3 * f)
        for x, y, r in ((45, 24, 1.8), (49, 29, 1.3), (24, 10, 1.5), (52, 20, 1.0)):
            d.ellipse(s(x - r, y - r, x + r, y + r), fill=(190, 10, 10, 255))
        d.ellipse(s(22, 6, 52, 36), outline=(255, 236, 64, 255), width=2 * f)
        for x0, y0, x1, y1 in ((37, 3, 37, 9), (37, 33, 37, 39), (19, 21, 25, 21), (49, 21, 55, 21)):
            d.line(s(x0, y0, x1, y1), fill=(255, 236, 64, 255), width=2 * f)

    save_png(supersampled(draw, size), os.path.join(REPO, "tools", "install", "pitfling.png"))


if __name__ == "__main__":
    stone()
    fabric()
    pull()
    crosshair()
    blood()
    icon()
