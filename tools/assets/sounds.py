"""Pitfling's sound effects: five grunts, five shotgun blasts, four wet hits, three spike stabs.

Everything is synthesised under fixed seeds. A grunt is a train of glottal pulses whose pitch
drops, shaped by moving vowel formants; a blast is a crack, a falling boom and a burst of noise in
a small stone room; a hit is a thud under squelching noise grains; a stab is a hiss, a tearing
resonance and a crunch. Each file is mono 16-bit PCM at 44100 Hz, faded at both ends and peaking
at -6 dBFS so that several of them and the music stay clear of the mixer's clipping.
Depends on common.py, numpy and scipy.
"""

import numpy as np
from scipy import signal as sig

from common import RATE_HZ, fade_ends, normalise_peak, write_wav

NYQUIST = RATE_HZ / 2.0


def band(x, lo, hi, order=2):
    sos = sig.butter(order, [lo / NYQUIST, hi / NYQUIST], btype="band", output="sos")
    return sig.sosfilt(sos, x)


def lowpass(x, hz, order=2):
    return sig.sosfilt(sig.butter(order, hz / NYQUIST, output="sos"), x)


def highpass(x, hz, order=2):
    return sig.sosfilt(sig.butter(order, hz / NYQUIST, btype="high", output="sos"), x)


def resonator_coeffs(freq, bandwidth):
    r = np.exp(-np.pi * bandwidth / RATE_HZ)
    theta = 2 * np.pi * freq / RATE_HZ
    a = [1.0, -2 * r * np.cos(theta), r * r]
    b = [1.0 - r]  # roughly unit gain at the peak for narrow bands
    return b, a


def moving_resonator(x, freq_track, bandwidth, block=128):
    """A two-pole resonance whose centre follows freq_track, updated every block samples."""
    out = np.zeros_like(x)
    zi = np.zeros(2)
    for start in range(0, len(x), block):
        stop = min(start + block, len(x))
        b, a = resonator_coeffs(float(np.mean(freq_track[start:stop])), bandwidth)
        # the state stays valid across small moves of the pole, which keeps the sweep smooth
        out[start:stop], zi = sig.lfilter(b, a, x[start:stop], zi=zi)
    return out


def env_ar(n, attack_s, decay_s):
    t = np.arange(n) / RATE_HZ
    return np.minimum(1.0, t / max(attack_s, 1e-4)) * np.exp(-t / decay_s)


def place(dest, src, at_s, gain=1.0):
    start = int(at_s * RATE_HZ)
    stop = min(len(dest), start + len(src))
    dest[start:stop] += gain * src[: stop - start]


def room(x, rng, length_s, decay_s, bright_hz, wet):
    """A small stone room: noise impulse response with an exponential tail."""
    n = int(length_s * RATE_HZ)
    t = np.arange(n) / RATE_HZ
    ir = rng.standard_normal(n) * np.exp(-t / decay_s)
    ir = lowpass(ir, bright_hz)
    ir[: int(0.004 * RATE_HZ)] = 0.0  # pre-delay: the walls are a few metres off
    ir /= np.sqrt(np.sum(ir * ir))
    tail = sig.fftconvolve(x, ir)[: len(x)]
    return x + wet * tail * np.max(np.abs(x)) / max(np.max(np.abs(tail)), 1e-9)


# ---------------------------------------------------------------- grunts

VOWELS = {  # formants F1..F4 in Hz of a grown man's voice
    "uh": (640, 1190, 2390, 3400),
    "oo": (440, 1020, 2240, 3300),
    "oh": (570, 840, 2410, 3300),
    "ah": (760, 1150, 2500, 3500),
    "er": (500, 1380, 1700, 3200),
    "mm": (260, 1000, 2200, 3200),
}
BANDWIDTHS = (90, 110, 170, 250)


def glottal_source(rng, f0_track, open_quotient=0.6, jitter=0.01, creak_from=1.1):
    """Differentiated Rosenberg pulses following f0_track (Hz per sample).

    Past creak_from (a fraction of the length) the pulses turn irregular: the vocal folds give
    up at the end of a grunt.
    """
    n = len(f0_track)
    jitter_track = 1.0 + jitter * lowpass(rng.standard_normal(n), 40) * 8
    frac = np.arange(n) / n
    creak = np.clip((frac - creak_from) / 0.15, 0, 1)
    jitter_track *= 1.0 + creak * 0.35 * np.sign(np.sin(np.cumsum(f0_track) * np.pi / RATE_HZ))
    phase = np.cumsum(f0_track * jitter_track / RATE_HZ) % 1.0
    tp = open_quotient * 0.66
    tn = open_quotient * 0.34
    flow = np.where(
        phase < tp,
        0.5 * (1 - np.cos(np.pi * phase / tp)),
        np.where(phase < tp + tn, np.cos(0.5 * np.pi * (phase - tp) / tn), 0.0),
    )
    return np.diff(flow, prepend=0.0) * 40.0


def grunt(rng, dur_s, f0_from, f0_to, vowel_from, vowel_to, breath=0.15, creak_from=0.7,
          onset_h_s=0.0, tail="", tail_s=0.0, attack_s=0.02, gain_shape=1.5):
    n = int(dur_s * RATE_HZ)
    frac = np.arange(n) / n
    # the pitch falls fast at first, then settles: a winded "oof", not a sung glide
    f0 = f0_to + (f0_from - f0_to) * np.exp(-frac * 3.0)
    f0 *= 1.0 + 0.015 * np.sin(2 * np.pi * 6.0 * frac * dur_s)
    src = glottal_source(rng, f0, creak_from=creak_from)
    noise = highpass(rng.standard_normal(n), 400) * breath
    src = src + noise * (0.4 + 0.6 * (src > 0))
    voiced = np.zeros(n)
    va, vb = np.array(VOWELS[vowel_from]), np.array(VOWELS[vowel_to])
    glide = np.clip((frac - 0.15) / 0.6, 0, 1)
    glide = glide * glide * (3 - 2 * glide)
    for k in range(4):
        track = va[k] + (vb[k] - va[k]) * glide
        voiced += moving_resonator(src, track, BANDWIDTHS[k]) * (1.0, 0.7, 0.35, 0.2)[k]
    amp = np.minimum(1.0, frac * dur_s / attack_s) * (1 - frac) ** gain_shape
    out = voiced * amp
    if onset_h_s > 0:  # a breathy "h" ahead of the voice
        h_n = int(onset_h_s * RATE_HZ)
        h = band(rng.standard_normal(h_n), 600, 3000) * np.hanning(h_n) * 0.12 * np.max(np.abs(out))
        out = np.concatenate([h, out])
    if tail == "f":  # lips close to a fricative
        t_n = int(tail_s * RATE_HZ)
        f = band(rng.standard_normal(t_n), 1400, 7000) * np.hanning(t_n) ** 0.7
        f *= 0.35 * np.max(np.abs(out)) / max(np.max(np.abs(f)), 1e-9)
        over = int(0.03 * RATE_HZ)
        full = np.zeros(len(out) + t_n - over)
        full[: len(out)] += out
        full[len(out) - over:] += f
        out = full
    return out


def oofs():
    recipes = [  # seed, duration, pitch from/to, vowel glide, extras
        (501, dict(dur_s=0.30, f0_from=175, f0_to=112, vowel_from="uh", vowel_to="oo",
                   tail="f", tail_s=0.14)),
        (502, dict(dur_s=0.42, f0_from=150, f0_to=82, vowel_from="uh", vowel_to="er",
                   creak_from=0.5, breath=0.22)),
        (503, dict(dur_s=0.38, f0_from=205, f0_to=125, vowel_from="er", vowel_to="uh",
                   onset_h_s=0.07, breath=0.25)),
        (504, dict(dur_s=0.52, f0_from=240, f0_to=150, vowel_from="ah", vowel_to="oo",
                   creak_from=0.85, gain_shape=1.1, attack_s=0.03)),
        (505, dict(dur_s=0.26, f0_from=135, f0_to=88, vowel_from="mm", vowel_to="uh",
                   tail="f", tail_s=0.10, creak_from=0.6)),
    ]
    for i, (seed, recipe) in enumerate(recipes, start=1):
        rng = np.random.default_rng(seed)
        out = grunt(rng, **recipe)
        out = room(out, rng, 0.4, 0.08, 3000, 0.12)
        out = np.concatenate([out, np.zeros(int(0.05 * RATE_HZ))])
        write_wav(normalise_peak(fade_ends(highpass(out, 70))), "sounds", f"oof{i}.wav")


# ---------------------------------------------------------------- shotgun


def pump(rng):
    """The pump racked back and forth: two metallic clacks."""
    n = int(0.3 * RATE_HZ)
    out = np.zeros(n)
    for at, pitch in ((0.0, 1.0), (0.13, 1.12)):
        m = int(0.05 * RATE_HZ)
        t = np.arange(m) / RATE_HZ
        ring = sum(np.sin(2 * np.pi * f * pitch * t + rng.uniform(0, 6)) * g
                   for f, g in ((1870, 1.0), (2930, 0.7), (4410, 0.5), (6230, 0.3)))
        clack = band(rng.standard_normal(m), 1500, 6000) * 1.5 + ring * 0.5
        clack *= np.exp(-t / 0.012)
        place(out, clack, at)
    return out


def blast(seed, boom_from, boom_to, boom_decay_s, noise_hz, body_decay_s, room_decay_s, racked):
    rng = np.random.default_rng(seed)
    total = 1.25 if racked else 0.95
    n = int(total * RATE_HZ)
    t = np.arange(n) / RATE_HZ
    out = np.zeros(n)
    crack = highpass(rng.standard_normal(int(0.004 * RATE_HZ)), 1500) * 2.5
    place(out, crack, 0.0)
    sweep = boom_to + (boom_from - boom_to) * np.exp(-t / 0.04)
    boom = np.sin(2 * np.pi * np.cumsum(sweep) / RATE_HZ) * env_ar(n, 0.001, boom_decay_s)
    out += 1.6 * np.tanh(2.5 * boom)
    body = lowpass(rng.standard_normal(n), noise_hz, 3) * env_ar(n, 0.0005, body_decay_s)
    rumble = lowpass(rng.standard_normal(n), 500, 2) * env_ar(n, 0.003, body_decay_s * 2)
    out += body * 1.4 + rumble * 0.7
    out = np.tanh(out * 1.1)
    out = room(out, rng, 1.0, room_decay_s, 2500, 0.3)
    if racked:
        place(out, pump(rng) * 0.22 * np.max(np.abs(out)), 0.62)
    return highpass(out, 35)


def shoots():
    recipes = [  # seed, boom from/to Hz, boom decay, noise colour, body decay, room decay, rack
        (601, 110, 45, 0.12, 4200, 0.05, 0.20, False),
        (602, 95, 38, 0.16, 3000, 0.06, 0.26, True),
        (603, 130, 55, 0.09, 5500, 0.035, 0.16, False),
        (604, 85, 34, 0.18, 2400, 0.07, 0.30, False),
        (605, 120, 48, 0.13, 3600, 0.05, 0.22, True),
    ]
    for i, recipe in enumerate(recipes, start=1):
        out = blast(*recipe)
        write_wav(normalise_peak(fade_ends(out, 0.001, 0.06)), "sounds", f"shoot{i}.wav")


# ---------------------------------------------------------------- wet hits


def squelch(rng, n_grains, span_s, lo_hz, hi_hz, grain_s):
    """Short resonant noise grains at random pitches: the wet part of an impact."""
    out = np.zeros(int((span_s + grain_s * 2) * RATE_HZ))
    for _ in range(n_grains):
        m = int(grain_s * rng.uniform(0.6, 1.4) * RATE_HZ)
        f_start = rng.uniform(lo_hz, hi_hz)
        track = f_start * np.linspace(1.0, rng.uniform(0.5, 1.3), m)
        g = moving_resonator(rng.standard_normal(m), track, rng.uniform(60, 160), block=64)
        g *= np.hanning(m)
        place(out, g / max(np.max(np.abs(g)), 1e-9), rng.uniform(0, span_s) ** 1.5 / span_s ** 0.5,
              rng.uniform(0.4, 1.0))
    return out


def drip(freq_from, freq_to, length_s=0.02):
    m = int(length_s * RATE_HZ)
    f = np.linspace(freq_from, freq_to, m)
    return np.sin(2 * np.pi * np.cumsum(f) / RATE_HZ) * np.hanning(m)


def hit(seed, thud_hz, squelch_lo, squelch_hi, grains, drips):
    rng = np.random.default_rng(seed)
    n = int(0.5 * RATE_HZ)
    t = np.arange(n) / RATE_HZ
    out = np.zeros(n)
    thud_f = thud_hz * (0.7 + 0.3 * np.exp(-t / 0.03))
    out += np.sin(2 * np.pi * np.cumsum(thud_f) / RATE_HZ) * env_ar(n, 0.002, 0.06) * 1.2
    slap = band(rng.standard_normal(int(0.03 * RATE_HZ)), 300, 2500) * env_ar(int(0.03 * RATE_HZ), 0.0005, 0.008)
    place(out, slap, 0.0, 1.0)
    place(out, squelch(rng, grains, 0.16, squelch_lo, squelch_hi, 0.03), 0.005, 0.9)
    for _ in range(drips):
        a, b = rng.uniform(700, 1100), rng.uniform(1300, 2000)
        place(out, drip(a, b), rng.uniform(0.12, 0.38), rng.uniform(0.08, 0.18))
    out = room(out, rng, 0.4, 0.06, 2500, 0.15)
    return out


def hits():
    recipes = [(701, 95, 350, 1300, 9, 2), (702, 70, 250, 900, 12, 1),
             (703, 120, 500, 1800, 7, 3), (704, 82, 300, 1100, 15, 0)]
    for i, recipe in enumerate(recipes, start=1):
        write_wav(normalise_peak(fade_ends(hit(*recipe), 0.001)), "sounds", f"hit{i}.wav")


# ---------------------------------------------------------------- spike stabs


def stab(seed, tear_from, tear_to, crunch, squish_lo, squish_hi, length_s):
    rng = np.random.default_rng(seed)
    n = int(length_s * RATE_HZ)
    t = np.arange(n) / RATE_HZ
    out = np.zeros(n)
    hiss_n = int(0.015 * RATE_HZ)
    hiss = highpass(rng.standard_normal(hiss_n), 3000) * np.linspace(1, 0, hiss_n) ** 2
    place(out, hiss, 0.0, 0.8)
    tear_n = int(0.12 * RATE_HZ)
    tear_track = np.geomspace(tear_from, tear_to, tear_n)
    tear = moving_resonator(rng.standard_normal(tear_n), tear_track, 220, block=64)
    tear *= env_ar(tear_n, 0.004, 0.05)
    place(out, tear / max(np.max(np.abs(tear)), 1e-9), 0.006, 1.0)
    for _ in range(crunch):  # bits of gristle giving way
        m = int(0.004 * RATE_HZ)
        click = band(rng.standard_normal(m), 1200, 5000) * np.hanning(m)
        place(out, click, rng.uniform(0.01, 0.09), rng.uniform(0.3, 0.8))
    place(out, squelch(rng, 8, 0.2, squish_lo, squish_hi, 0.04), 0.04, 0.6)
    out += np.sin(2 * np.pi * 130 * t * (1 - 0.3 * t)) * env_ar(n, 0.003, 0.05) * 0.7
    out = room(out, rng, 0.4, 0.07, 3000, 0.15)
    return out


def spikes():
    recipes = [(801, 2600, 700, 6, 250, 800, 0.45), (802, 3400, 900, 10, 350, 1100, 0.5),
             (803, 2000, 500, 4, 200, 650, 0.55)]
    for i, recipe in enumerate(recipes, start=1):
        write_wav(normalise_peak(fade_ends(stab(*recipe), 0.001)), "sounds", f"spike{i}.wav")


if __name__ == "__main__":
    oofs()
    shoots()
    hits()
    spikes()
