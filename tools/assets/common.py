"""Shared helpers for Pitfling's asset generators.

Seamless noise, image saving with clean transparent edges, mono WAV writing and a few signal
helpers. Everything is deterministic: each generator passes its own fixed seed.
Depends on numpy and Pillow (Debian's python3-numpy, python3-pil).
"""

import os
import wave

import numpy as np
from PIL import Image

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(REPO, "data")
RATE_HZ = 44100


def data_path(*parts):
    path = os.path.join(DATA, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


# ---------------------------------------------------------------- pictures


def tileable_noise(rng, size, falloff, lowest=1.0):
    """Noise that wraps at the picture's edges: white noise shaped in the frequency domain.

    falloff is the power of 1/f applied to the amplitude (1 = pink-ish, 2 = cloudy); lowest
    removes wavelengths longer than size/lowest. The result is scaled to 0..1.
    """
    white = rng.standard_normal((size, size))
    spectrum = np.fft.fft2(white)
    fy = np.fft.fftfreq(size)[:, None] * size
    fx = np.fft.fftfreq(size)[None, :] * size
    f = np.sqrt(fx * fx + fy * fy)
    shape = np.where(f >= lowest, 1.0 / np.maximum(f, 1e-9) ** falloff, 0.0)
    field = np.real(np.fft.ifft2(spectrum * shape))
    field -= field.min()
    return field / max(field.max(), 1e-12)


def shade_from_height(height, light=(-0.6, -0.7, 0.9), strength=4.0):
    """Lambert shading of a height map (wrapping at the edges), 1.0 on flat ground."""
    dx = (np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)) * 0.5 * strength
    dy = (np.roll(height, -1, axis=0) - np.roll(height, 1, axis=0)) * 0.5 * strength
    lx, ly, lz = light
    norm = np.sqrt(lx * lx + ly * ly + lz * lz)
    lx, ly, lz = lx / norm, ly / norm, lz / norm
    n = np.sqrt(dx * dx + dy * dy + 1.0)
    lit = (-dx * lx - dy * ly + lz) / n
    return lit / lz


def bleed_colour(rgba, rounds=8):
    """Give fully transparent pixels the colour of their opaque neighbours.

    Mipmaps average colour regardless of alpha, so a transparent surround of black would put a
    dark fringe around a sprite seen from afar.
    """
    rgb = rgba[..., :3].astype(np.float64)
    alpha = rgba[..., 3].astype(np.float64) / 255.0
    weight = (alpha > 0).astype(np.float64)
    acc = rgb * weight[..., None]
    for _ in range(rounds):
        known = weight > 0
        if known.all():
            break
        s_acc = np.zeros_like(acc)
        s_w = np.zeros_like(weight)
        for dy, dx in ((0, 1), (0, -1), (1, 0), (-1, 0), (1, 1), (-1, -1), (1, -1), (-1, 1)):
            s_acc += np.roll(np.roll(acc, dy, 0), dx, 1)
            s_w += np.roll(np.roll(weight, dy, 0), dx, 1)
        fill = (~known) & (s_w > 0)
        acc[fill] = s_acc[fill] / s_w[fill][:, None]
        weight[fill] = 1.0
    out = rgba.astype(np.float64).copy()
    out[..., :3] = np.clip(np.where((alpha > 0)[..., None], rgb, acc), 0, 255)
    return out


def save_png(array, *parts):
    """Save an H x W x 3 or 4 array of 0..255 as an optimised PNG under data/."""
    array = np.clip(np.rint(array), 0, 255).astype(np.uint8)
    mode = "RGBA" if array.shape[2] == 4 else "RGB"
    path = parts[0] if len(parts) == 1 and os.path.isabs(parts[0]) else data_path(*parts)
    Image.fromarray(array, mode).save(path, optimize=True)
    return path


def supersampled(draw_fn, size, factor=4):
    """Draw with Pillow at factor x size and average down: smooth edges for sprites."""
    big = Image.new("RGBA", (size * factor, size * factor), (0, 0, 0, 0))
    draw_fn(big, factor)
    arr = np.asarray(big).astype(np.float64)
    # average colour weighted by alpha, so transparent texels do not darken the edge
    a = arr[..., 3:4] / 255.0
    premul = arr[..., :3] * a
    shape = (size, factor, size, factor)
    a_small = a.reshape(shape + (1,)).mean(axis=(1, 3))
    c_small = premul.reshape(shape + (3,)).mean(axis=(1, 3))
    rgb = np.where(a_small > 0, c_small / np.maximum(a_small, 1e-9), 0)
    return np.concatenate([rgb, a_small * 255.0], axis=2)


# ---------------------------------------------------------------- sounds


def fade_ends(signal, fade_in_s=0.003, fade_out_s=0.03):
    """Raised-cosine fades so that a sound starts and ends at silence (no click)."""
    out = signal.copy()
    n_in = max(1, int(fade_in_s * RATE_HZ))
    n_out = max(1, int(fade_out_s * RATE_HZ))
    out[:n_in] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, n_in))
    out[-n_out:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, n_out))
    out[0] = 0.0
    out[-1] = 0.0
    return out


def normalise_peak(signal, peak_dbfs=-6.0):
    peak = np.max(np.abs(signal))
    if peak <= 0:
        return signal
    return signal * (10 ** (peak_dbfs / 20.0) / peak)


def write_wav(signal, *parts):
    """Write a mono float signal (-1..1) as 16-bit 44100 Hz PCM."""
    path = data_path(*parts)
    pcm = np.clip(np.rint(signal * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE_HZ)
        w.writeframes(pcm.tobytes())
    return path
