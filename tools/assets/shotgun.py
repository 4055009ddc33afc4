"""Pitfling's shotgun: the .bzw model the player holds and the wood-and-steel picture it wears.

Model space: x runs along the barrel toward the muzzle, y is the top of the gun and z its right
side. The frame loop scales the model by 7 and turns it so that +x follows the aim, +y is up on
the screen and +z is to the right; the origin is the point the shot leaves from, ten units under
the eye. Seen from the eye, parts above the line y = 0.32 - 0.84 x show, so the receiver and the
stock stay below the picture and the barrel, magazine and pump run up into the room.

Every part is a prism along x: a convex cross-section (in y and z) given at a few stations, with
quads between stations and caps at the ends. Round parts get smooth normals, flat parts flat ones.
Texture coordinates map each part into its own region of shotgun.png; the reader flips v, so the
file stores v measured from the picture's bottom.
Writes data/models/shotgun.bzw and data/textures/shotgun.png. Depends on common.py, numpy, Pillow.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from common import data_path, save_png, tileable_noise

TEX_SIZE = 256
# picture regions in pixels (left, top, right, bottom)
REGIONS = {
    "barrel": (0, 0, 128, 64),
    "receiver": (128, 0, 256, 64),
    "stock": (0, 64, 256, 160),
    "pump": (0, 160, 128, 256),
    "rubber": (128, 160, 192, 256),
    "bore": (192, 160, 224, 192),
    "brass": (224, 160, 256, 192),
    "dark": (192, 192, 256, 256),
}
MARGIN_PX = 2.0  # keep away from region edges so mipmaps do not bleed wood into steel
# Where the gun sits: its cross-section is drawn large (a view model reads better chunky than
# true to scale), lifted above the shot's line and moved right, so that it runs in from the
# bottom right corner toward the middle of the view, the barrel parallel to the aim.
CROSS_SCALE = 1.7
LIFT = 0.14
SIDE_SHIFT = 0.42
FORWARD = 0.85  # little of the gun behind the pivot, so that aiming low does not lift the stock


def circle(radius, sides, cy, cz, phase=0.0):
    return [(cy + radius * np.cos(phase + 2 * np.pi * k / sides),
             cz + radius * np.sin(phase + 2 * np.pi * k / sides)) for k in range(sides)]


def rounded_rect(y0, y1, half_z, chamfer):
    """An octagon: a rectangle with its corners cut, listed counter-clockwise in (y, z)."""
    return [(y0, -half_z + chamfer), (y0, half_z - chamfer), (y0 + chamfer, half_z),
            (y1 - chamfer, half_z), (y1, half_z - chamfer), (y1, -half_z + chamfer),
            (y1 - chamfer, -half_z), (y0 + chamfer, -half_z)]


class model:
    """Collects vertices, normals, texture coordinates and faces, sharing equal entries."""

    def __init__(self):
        self.vertices, self.normals, self.texcoords, self.faces = [], [], [], []
        self._index = ({}, {}, {})

    def _add(self, table, lookup, value):
        key = tuple(round(float(c), 5) for c in value)
        if key not in lookup:
            lookup[key] = len(table)
            table.append(key)
        return lookup[key]

    def face(self, corners, normals, uvs):
        vi = [self._add(self.vertices, self._index[0], c) for c in corners]
        ni = [self._add(self.normals, self._index[1], n / np.linalg.norm(n)) for n in normals]
        ti = [self._add(self.texcoords, self._index[2], (u, 1.0 - t)) for u, t in uvs]
        self.faces.append((vi, ni, ti))

    def prism(self, stations, region, smooth, caps=(True, True), cap_region="dark"):
        """stations: [(x, [(y, z), ...]), ...], every section convex with the same corner count."""
        left, top, right, bottom = REGIONS[region]
        u0, u1 = (left + MARGIN_PX) / TEX_SIZE, (right - MARGIN_PX) / TEX_SIZE
        t0, t1 = (top + MARGIN_PX) / TEX_SIZE, (bottom - MARGIN_PX) / TEX_SIZE
        xs = [x for x, _ in stations]
        x_min, x_max = min(xs), max(xs)
        pts = [np.array([[x + FORWARD, y * CROSS_SCALE + LIFT, z * CROSS_SCALE + SIDE_SHIFT] for y, z in sec])
               for x, sec in stations]
        n = len(stations[0][1])
        # distance round the first section, for the texture's across-direction
        sec0 = pts[0][:, 1:]
        edge_len = np.linalg.norm(np.roll(sec0, -1, axis=0) - sec0, axis=1)
        around = np.concatenate([[0.0], np.cumsum(edge_len)]) / np.sum(edge_len)

        def outward(sec_pts, j):
            centre = sec_pts[:, 1:].mean(axis=0)
            a, b = sec_pts[j, 1:], sec_pts[(j + 1) % n, 1:]
            d = b - a
            nrm = np.array([d[1], -d[0]])
            if np.dot(nrm, (a + b) / 2 - centre) < 0:
                nrm = -nrm
            return nrm / np.linalg.norm(nrm)

        for i in range(len(stations) - 1):
            pa, pb = pts[i], pts[i + 1]
            for j in range(n):
                k = (j + 1) % n
                quad = [pa[j], pa[k], pb[k], pb[j]]
                if smooth:
                    def vnorm(sec_pts, m):
                        v = outward(sec_pts, (m - 1) % n) + outward(sec_pts, m)
                        return np.array([0.0, v[0], v[1]])
                    norms = [vnorm(pa, j), vnorm(pa, k), vnorm(pb, k), vnorm(pb, j)]
                else:
                    flat = np.cross(quad[1] - quad[0], quad[3] - quad[0])
                    mid = (pa[j] + pa[k] + pb[j] + pb[k]) / 4
                    centre = (pa.mean(axis=0) + pb.mean(axis=0)) / 2
                    if np.dot(flat, mid - centre) < 0:
                        flat = -flat
                    norms = [flat] * 4
                ua = u0 + (u1 - u0) * (stations[i][0] - x_min) / (x_max - x_min)
                ub = u0 + (u1 - u0) * (stations[i + 1][0] - x_min) / (x_max - x_min)
                ta = t0 + (t1 - t0) * around[j]
                tb = t0 + (t1 - t0) * around[j + 1]
                self.face(quad, norms, [(ua, ta), (ua, tb), (ub, tb), (ub, ta)])
        for end, use in ((0, caps[0]), (-1, caps[1])):
            if not use:
                continue
            sec = pts[end]
            normal = np.array([-1.0 if end == 0 else 1.0, 0.0, 0.0])
            cl, ct, cr, cb = REGIONS[cap_region]
            ys, zs = sec[:, 1], sec[:, 2]
            span = max(np.ptp(ys), np.ptp(zs), 1e-6)
            uvs = [((cl + MARGIN_PX + (cr - cl - 2 * MARGIN_PX) * (z - zs.min()) / span) / TEX_SIZE,
                    (ct + MARGIN_PX + (cb - ct - 2 * MARGIN_PX) * (ys.max() - y) / span) / TEX_SIZE)
                   for y, z in zip(ys, zs)]
            self.face(list(sec), [normal] * n, uvs)

    def box(self, x0, x1, y0, y1, z0, z1, region):
        sec = [(y0, z0), (y0, z1), (y1, z1), (y1, z0)]
        self.prism([(x0, sec), (x1, sec)], region, smooth=False, cap_region=region)

    def write(self, path):
        lines = ["# Pitfling's shotgun, written by tools/assets/shotgun.py.",
                 "# x runs toward the muzzle, y is the top of the gun, z its right side.", "mesh"]
        lines += ["vertex %.5f %.5f %.5f" % v for v in self.vertices]
        lines += ["normal %.5f %.5f %.5f" % v for v in self.normals]
        lines += ["texcoord %.5f %.5f" % v for v in self.texcoords]
        for vi, ni, ti in self.faces:
            lines += ["face", "vertices " + " ".join(map(str, vi)), "normals " + " ".join(map(str, ni)),
                      "texcoords " + " ".join(map(str, ti)), "endface"]
        lines.append("end")
        with open(path, "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


def build():
    m = model()
    barrel_y, tube_y = 0.205, 0.115
    # barrel: a steel tube, slightly swollen at the muzzle, with a dark bore in its end
    m.prism([(0.08, circle(0.056, 12, barrel_y, 0)), (1.55, circle(0.053, 12, barrel_y, 0)),
             (1.70, circle(0.056, 12, barrel_y, 0)), (1.76, circle(0.056, 12, barrel_y, 0))],
            "barrel", smooth=True, caps=(False, True), cap_region="bore")
    # ventilated rib on top of the barrel and the brass bead at its end
    m.box(0.10, 1.72, barrel_y + 0.050, barrel_y + 0.066, -0.012, 0.012, "dark")
    m.box(1.68, 1.715, barrel_y + 0.066, barrel_y + 0.090, -0.010, 0.010, "brass")
    # magazine tube under the barrel, closed by a cap, and the band holding it
    m.prism([(0.08, circle(0.036, 10, tube_y, 0)), (1.42, circle(0.036, 10, tube_y, 0))],
            "barrel", smooth=True, caps=(False, False))
    m.prism([(1.42, circle(0.042, 10, tube_y, 0)), (1.50, circle(0.040, 10, tube_y, 0))],
            "receiver", smooth=True, caps=(True, True), cap_region="receiver")
    m.prism([(1.30, rounded_rect(tube_y - 0.048, barrel_y + 0.064, 0.064, 0.02)),
             (1.35, rounded_rect(tube_y - 0.048, barrel_y + 0.064, 0.064, 0.02))],
            "receiver", smooth=False, cap_region="receiver")
    # the pump: a ribbed wooden fore-end round the magazine tube
    pump = lambda flare: rounded_rect(tube_y - 0.062 - flare, tube_y + 0.058, 0.070 + flare, 0.03)
    m.prism([(0.50, pump(0.0)), (0.54, pump(0.012)), (1.00, pump(0.012)), (1.05, pump(0.0))],
            "pump", smooth=False, cap_region="pump")
    # receiver: a steel block with a chamfered top, the ejection port on the right
    m.prism([(-0.34, rounded_rect(0.03, 0.27, 0.058, 0.025)), (0.10, rounded_rect(0.03, 0.27, 0.058, 0.025))],
            "receiver", smooth=False, cap_region="receiver")
    m.box(-0.20, -0.02, 0.15, 0.23, 0.058, 0.066, "dark")
    # trigger guard and trigger under the receiver
    m.box(-0.28, -0.02, -0.035, -0.015, -0.014, 0.014, "receiver")
    m.box(-0.30, -0.27, -0.035, 0.03, -0.014, 0.014, "receiver")
    m.box(-0.05, -0.02, -0.035, 0.03, -0.014, 0.014, "receiver")
    m.box(-0.17, -0.14, -0.020, 0.03, -0.008, 0.008, "dark")
    # stock: wrist drops into a pistol-grip swell, then widens to the butt
    m.prism([(-0.34, rounded_rect(0.04, 0.25, 0.052, 0.02)), (-0.52, rounded_rect(-0.02, 0.22, 0.048, 0.02)),
             (-0.76, rounded_rect(-0.08, 0.22, 0.058, 0.025)), (-1.02, rounded_rect(-0.13, 0.235, 0.066, 0.03))],
            "stock", smooth=False, caps=(False, False))
    m.prism([(-1.02, rounded_rect(-0.13, 0.235, 0.066, 0.03)), (-1.06, rounded_rect(-0.135, 0.24, 0.068, 0.03))],
            "rubber", smooth=False, cap_region="rubber")
    return m


def texture(seed=1301):
    rng = np.random.default_rng(seed)
    img = np.zeros((TEX_SIZE, TEX_SIZE, 3))
    yy, xx = np.mgrid[0:TEX_SIZE, 0:TEX_SIZE].astype(np.float64)

    def fill(region, rgb):
        l, t, r, b = REGIONS[region]
        img[t:b, l:r] = rgb[t:b, l:r] if np.ndim(rgb) == 3 else rgb

    # blued steel: brushed along the barrel (u), with a highlight band round the tube (v)
    streak = np.repeat(rng.uniform(0.85, 1.15, (TEX_SIZE, 1)), TEX_SIZE, axis=1)
    streak = np.asarray(Image.fromarray((streak * 100).astype(np.uint8)).filter(ImageFilter.BoxBlur(1))) / 100.0
    fine = tileable_noise(rng, TEX_SIZE, 0.5, 8)
    steel = np.stack([96 + 0 * xx, 104 + 0 * xx, 120 + 0 * xx], axis=2) * (streak * (0.92 + 0.16 * fine))[..., None]
    fill("barrel", steel * 1.3)
    recv = steel * 1.1
    # engraved scrollwork on the receiver: thin bright curls
    l, t, r, b = REGIONS["receiver"]
    scroll = Image.new("L", (r - l, b - t), 0)
    d = ImageDraw.Draw(scroll)
    for k in range(6):
        cx, cy = 12 + k * 20, 20 + (k % 2) * 22
        for rad in (9, 6):
            d.arc([cx - rad, cy - rad, cx + rad, cy + rad], 20 * k, 20 * k + 250, fill=255)
    for sx, sy in ((8, 8), (118, 8), (8, 56), (118, 56)):
        d.ellipse([sx - 3, sy - 3, sx + 3, sy + 3], fill=190)
    lines = np.asarray(scroll).astype(np.float64) / 255.0
    recv[t:b, l:r] += lines[..., None] * np.array([60.0, 60.0, 55.0])
    fill("receiver", recv)

    # walnut: grain along u, darker flecks and growth lines
    warp = tileable_noise(rng, TEX_SIZE, 1.8, 1) * 28
    grain = np.sin((yy + warp) * 0.55 + 3 * tileable_noise(rng, TEX_SIZE, 1.2, 2)) * 0.5 + 0.5
    grain = grain ** 3
    fleck = tileable_noise(rng, TEX_SIZE, 0.3, 16)
    wood = np.stack([128 + 0 * xx, 72 + 0 * xx, 38 + 0 * xx], axis=2)
    wood *= (0.88 + 0.25 * tileable_noise(rng, TEX_SIZE, 1.5, 2) - 0.28 * grain - 0.08 * (fleck > 0.75))[..., None]
    fill("stock", wood * 1.1)
    pump_wood = wood * 0.95
    l, t, r, b = REGIONS["pump"]
    for gx in range(l + 10, r - 6, 9):  # grip grooves across the pump
        pump_wood[t:b, gx:gx + 3] *= 0.45
        pump_wood[t:b, gx + 3] *= 1.25
    fill("pump", pump_wood)
    rubber = np.array([78.0, 48.0, 34.0]) * (0.8 + 0.4 * fine)[..., None]  # a worn leather pad
    fill("rubber", rubber)
    l, t, r, b = REGIONS["bore"]
    ring = np.hypot(xx - (l + r) / 2 + 0.5, yy - (t + b) / 2 + 0.5) / ((r - l) / 2)
    bore = np.where(ring < 0.62, 8.0, 95.0)[..., None] * np.array([1.0, 1.05, 1.2])
    fill("bore", bore)
    fill("brass", np.array([214.0, 176.0, 84.0]))
    fill("dark", np.array([30.0, 32.0, 38.0]) * (0.85 + 0.3 * fine)[..., None])
    save_png(img, "textures", "shotgun.png")


if __name__ == "__main__":
    mdl = build()
    mdl.write(data_path("models", "shotgun.bzw"))
    print(f"shotgun: {len(mdl.vertices)} vertices, {len(mdl.faces)} faces")
    texture()
