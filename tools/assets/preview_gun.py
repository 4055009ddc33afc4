"""Looks at the shotgun the way the game will: a small software renderer for checking the model.

Reads data/models/shotgun.bzw and data/textures/shotgun.png, places the gun with the frame
loop's view-model transform (translate (30, 0, 95), scale 7, turn by the pitch about +y, the yaw
about +z and 90 degrees about +x) under the game's camera (eye (30, 0, 105), looking along -x and
0.7 rad down, 80 degree field of view, 640 x 480) and writes one picture per pointer position in
a contact sheet. A developer tool only; the game needs none of it.
Usage: preview_gun.py OUT.png. Depends on common.py, numpy, Pillow.
"""

import sys

import numpy as np
from PIL import Image

from common import data_path

W, H = 640, 480


def read_bzw(path):
    verts, norms, uvs, faces = [], [], [], []
    for line in open(path):
        line = line.strip()
        if line.startswith("vertex "):
            verts.append([float(v) for v in line.split()[1:4]])
        elif line.startswith("normal "):
            norms.append([float(v) for v in line.split()[1:4]])
        elif line.startswith("texcoord "):
            uvs.append([float(v) for v in line.split()[1:3]])
        elif line == "face":
            faces.append({})
        elif line.split(" ")[0] in ("vertices", "normals", "texcoords"):
            faces[-1][line.split(" ")[0]] = [int(v) for v in line.split()[1:]]
    return np.array(verts), np.array(norms), np.array(uvs), faces


def rot(axis, deg):
    a = np.radians(deg)
    c, s = np.cos(a), np.sin(a)
    m = np.eye(4)
    i, j = {"x": (1, 2), "y": (2, 0), "z": (0, 1)}[axis]
    m[i, i], m[i, j], m[j, i], m[j, j] = c, -s, s, c
    return m


def look_at(eye, centre, up):
    f = centre - eye
    f /= np.linalg.norm(f)
    s = np.cross(f, up)
    s /= np.linalg.norm(s)
    u = np.cross(s, f)
    m = np.eye(4)
    m[0, :3], m[1, :3], m[2, :3] = s, u, -f
    t = np.eye(4)
    t[:3, 3] = -eye
    return m @ t


def perspective(fovy, aspect, near, far):
    f = 1 / np.tan(np.radians(fovy) / 2)
    m = np.zeros((4, 4))
    m[0, 0], m[1, 1] = f / aspect, f
    m[2, 2], m[2, 3] = (far + near) / (near - far), 2 * far * near / (near - far)
    m[3, 2] = -1
    return m


def render(mouse_x, mouse_y, mesh, tex):
    verts, norms, uvs, faces = mesh
    yaw = 180 - (mouse_x - 320) / 6
    pitch = -(mouse_y - 240) / 5 - 40
    eye = np.array([30.0, 0.0, 105.0])
    centre = eye + np.array([np.cos(-0.7) * np.cos(np.pi), np.cos(-0.7) * np.sin(np.pi), np.sin(-0.7)])
    view = look_at(eye, centre, np.array([0.0, 0.0, 1.0]))
    model = np.eye(4)
    model[:3, 3] = (30, 0, 95)
    model = model @ np.diag([7, 7, 7, 1.0]) @ rot("y", pitch) @ rot("z", yaw) @ rot("x", 90)
    mv = view @ model
    proj = perspective(80, W / H, 1, 100000)
    eye_pos = (mv @ np.c_[verts, np.ones(len(verts))].T).T
    clip = (proj @ eye_pos.T).T
    nrm_eye = (np.linalg.inv(mv[:3, :3]).T @ norms.T).T
    light = np.array([-8.0, 1.0, 6.0]) / 0.2  # light 0 is a point light in eye space

    img = np.zeros((H, W, 3))
    img[:] = (40, 36, 34)
    img[H // 2:] = (70, 64, 58)
    zbuf = np.full((H, W), np.inf)
    th, tw = tex.shape[:2]
    for f in faces:
        vi, ni, ti = f["vertices"], f["normals"], f.get("texcoords", [])
        for k in range(1, len(vi) - 1):
            tri = [0, k, k + 1]
            c = clip[[vi[t] for t in tri]]
            if np.any(c[:, 3] < 1):
                continue
            ndc = c[:, :3] / c[:, 3:4]
            sx = (ndc[:, 0] + 1) * W / 2
            sy = (1 - ndc[:, 1]) * H / 2
            x0, x1 = int(max(0, np.floor(sx.min()))), int(min(W - 1, np.ceil(sx.max())))
            y0, y1 = int(max(0, np.floor(sy.min()))), int(min(H - 1, np.ceil(sy.max())))
            if x0 > x1 or y0 > y1:
                continue
            px, py = np.meshgrid(np.arange(x0, x1 + 1) + 0.5, np.arange(y0, y1 + 1) + 0.5)
            den = (sy[1] - sy[2]) * (sx[0] - sx[2]) + (sx[2] - sx[1]) * (sy[0] - sy[2])
            if abs(den) < 1e-9:
                continue
            b0 = ((sy[1] - sy[2]) * (px - sx[2]) + (sx[2] - sx[1]) * (py - sy[2])) / den
            b1 = ((sy[2] - sy[0]) * (px - sx[2]) + (sx[0] - sx[2]) * (py - sy[2])) / den
            b2 = 1 - b0 - b1
            inside = (b0 >= 0) & (b1 >= 0) & (b2 >= 0)
            if not inside.any():
                continue
            z = b0 * ndc[0, 2] + b1 * ndc[1, 2] + b2 * ndc[2, 2]
            sub = zbuf[y0:y1 + 1, x0:x1 + 1]
            draw = inside & (z < sub)
            if not draw.any():
                continue
            iw = 1 / c[:, 3]
            pw = b0 * iw[0] + b1 * iw[1] + b2 * iw[2]
            def interp(vals):
                return (b0[..., None] * vals[0] * iw[0] + b1[..., None] * vals[1] * iw[1]
                        + b2[..., None] * vals[2] * iw[2]) / pw[..., None]
            tcs = [uvs[ti[min(t, len(ti) - 1)]] for t in tri] if ti else [np.zeros(2)] * 3
            uv = interp(np.array(tcs))
            n = interp(nrm_eye[[ni[t] for t in tri]])
            p = interp(eye_pos[[vi[t] for t in tri], :3])
            n /= np.linalg.norm(n, axis=2, keepdims=True)
            ldir = light - p
            ldir /= np.linalg.norm(ldir, axis=2, keepdims=True)
            lit = 0.2 + 0.2 + 0.5 * np.clip(np.sum(n * ldir, axis=2), 0, 1)
            tx = np.clip((uv[..., 0] % 1.0) * tw, 0, tw - 1).astype(int)
            ty = np.clip(((1 - uv[..., 1]) % 1.0) * th, 0, th - 1).astype(int)
            colour = tex[ty, tx] * lit[..., None]
            sub[draw] = z[draw]
            img[y0:y1 + 1, x0:x1 + 1][draw] = colour[draw]
    return img


def main(out):
    mesh = read_bzw(data_path("models", "shotgun.bzw"))
    tex = np.asarray(Image.open(data_path("textures", "shotgun.png")).convert("RGB")).astype(np.float64)
    positions = [(320, 240), (40, 240), (600, 240), (320, 40), (320, 410), (560, 400)]
    sheet = Image.new("RGB", (W * 3 // 2, H * 2 // 2))
    for k, (mx, my) in enumerate(positions):
        pic = Image.fromarray(np.clip(render(mx, my, mesh, tex), 0, 255).astype(np.uint8))
        d = pic.resize((W // 2, H // 2))
        sheet.paste(d, ((k % 3) * W // 2, (k // 3) * H // 2))
    sheet.save(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "gun_preview.png")
