"""Pitfling's music: a macabre little waltz in D minor for tuba, pizzicato, bassoon and music box.

The score is written out below as note lists; the instruments are additive synthesis and the
basement is a short convolution reverb. The loop is rendered cyclically (notes and reverb that
ring past the end wrap round to the start), then encoded with lame as stereo 44100 Hz MPEG-1
Layer III at 112 kbit/s with an ID3v2 tag and no LAME info frame.

The game's decoder keeps every decoded sample, including the encoder's start-up delay (576
samples) and the decoder's overlap (529 samples), so the file is laid out for that: the loop is a
whole number of 1152-sample frames, the audio handed to lame starts 1105 samples into the loop,
and the audio stops early enough for lame's flush to end on the loop's last frame. The 39 ms of
silence that the codec thus puts at the loop point fall just before the downbeat, faded on both
sides so that nothing clicks.
Depends on common.py, numpy, scipy and the lame program.
"""

import os
import subprocess
import tempfile
import wave

import numpy as np
from scipy import signal as sig

from common import RATE_HZ, data_path

BEAT_S = 0.4  # 150 beats a minute, three to the bar
BEATS_PER_BAR = 3
BARS = 48
LOOP_SAMPLES = int(round(BARS * BEATS_PER_BAR * BEAT_S * RATE_HZ))  # 2205 frames of 1152
CODEC_DELAY = 576 + 529  # samples the encoder and decoder put ahead of the audio
# lame closes the stream with at least this much beyond the audio it was given (its delay and
# one frame of flush), so feeding it this much less than the loop gives exactly the loop's frames
ENCODER_OVERHEAD = 576 + 1152
DOWNBEAT_AT = 2048  # where bar 1 starts in the decoded loop
TARGET_LUFS = -16.0

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    step = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + step


def hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def parse_line(text):
    """'A4:1 D5:1 | E5:2 r:1' -> [(midi or None, beats), ...]; bars are only for the eye."""
    notes = []
    for token in text.replace("|", " ").split():
        name, beats = token.split(":")
        notes.append((None if name == "r" else midi(name), float(beats)))
    return notes


# ---------------------------------------------------------------- the score

MELODY_A = parse_line(
    "A4:1 D5:1 F5:1 | E5:2 D5:1 | C#5:1 E5:1 G5:1 | F5:2 E5:1 |"
    " D5:1 F5:1 A5:1 | Bb5:2 G5:1 | E5:1 C#5:1 A4:1 | D5:2 r:1"
)
MELODY_A2 = parse_line(
    "A4:1 D5:1 F5:1 | E5:1 F5:0.5 E5:0.5 D5:1 | C#5:1 E5:1 G5:1 | F5:1.5 E5:0.5 D5:1 |"
    " D5:1 F5:1 A5:1 | Bb5:1 A5:1 G5:1 | F5:1 E5:0.5 D#5:0.5 E5:1 | D5:2 r:1"
)
MELODY_END = parse_line(
    "A4:1 D5:1 F5:1 | E5:2 D5:1 | C#5:1 E5:1 G5:1 | F5:2 E5:1 |"
    " D5:1 F5:1 A5:1 | Bb5:1 A5:1 G5:1 | E5:1 C#5:1 E5:1 | D5:0.5 r:2.5"
)
MELODY_B = parse_line(
    "D5:2 C5:1 | A4:2 C5:1 | Bb4:1 A4:1 G4:1 | A4:3 |"
    " D5:1 F5:1 D5:1 | Bb4:2 D5:1 | C#5:1 E5:1 G5:1 | A5:1.5 G5:0.5 E5:1"
)
CHORDS_A = ["Dm", "Dm", "A7", "A7", "Dm", "Gm", "A7", "Dm"]
CHORDS_B = ["Bb", "F", "Gm", "Dm", "Bb", "Gm", "A7", "A7"]
CHORD_TONES = {  # tuba root, tuba fifth, the off-beat chord, the music box arpeggio
    "Dm": ("D2", "A1", ("A3", "D4", "F4"), ("D5", "F5", "A5", "D6")),
    "A7": ("A1", "E2", ("G3", "C#4", "E4"), ("C#5", "E5", "G5", "A5")),
    "Gm": ("G1", "D2", ("G3", "Bb3", "D4"), ("D5", "G5", "Bb5", "D6")),
    "Bb": ("Bb1", "F2", ("F3", "Bb3", "D4"), ("D5", "F5", "Bb5", "D6")),
    "F": ("F2", "C2", ("F3", "A3", "C4"), ("C5", "F5", "A5", "C6")),
}
# (chords, melody, lead voices, extras) for each eight-bar section
SECTIONS = [
    (CHORDS_A, MELODY_A, ("bassoon",), ()),
    (CHORDS_A, MELODY_A2, ("bassoon", "box_octave"), ("brush",)),
    (CHORDS_B, MELODY_B, ("bassoon",), ("brush", "arpeggio")),
    (CHORDS_A, MELODY_A2, ("bassoon", "box_octave"), ("brush", "walk")),
    (CHORDS_B, MELODY_B, ("box_octave", "bassoon_low"), ("brush", "arpeggio", "walk")),
    (CHORDS_A, MELODY_END, ("bassoon", "box_octave"), ("brush", "walk", "ending")),
]


# ---------------------------------------------------------------- instruments


def additive(f0, n, weights, decays=None, detune_cents=None):
    """Sum of harmonics k * f0 below 11 kHz with the given weights (and optional decays)."""
    t = np.arange(n) / RATE_HZ
    out = np.zeros(n)
    inst = f0 * (1.0 if detune_cents is None else 2 ** (detune_cents / 1200.0))
    phase = 2 * np.pi * np.cumsum(np.broadcast_to(inst, (n,))) / RATE_HZ
    for k, w in enumerate(np.asarray(weights, dtype=np.float64), start=1):
        if k * np.max(f0) > 11000 or w == 0:
            break
        part = w * np.sin(k * phase)
        if decays is not None:
            part *= np.exp(-t / decays[k - 1])
        out += part
    return out


def adsr(n, attack_s, decay_s, sustain, release_s, held):
    t = np.arange(n) / RATE_HZ
    env = np.where(t < attack_s, t / attack_s, sustain + (1 - sustain) * np.exp(-(t - attack_s) / decay_s))
    rel = np.clip((t - held) / release_s, 0, 1)
    return env * (1 - rel)


def tuba(rng, m, beats):
    f0 = hz(m)
    held = beats * BEAT_S * 0.8
    n = int((held + 0.12) * RATE_HZ)
    t = np.arange(n) / RATE_HZ
    scoop = 2 ** (-30 * np.exp(-t / 0.04) / 1200.0)  # lips settle onto the note
    ks = np.arange(1, 24)
    bright = additive(f0 * scoop, n, ks ** -0.9)
    dark = additive(f0 * scoop, n, ks ** -2.0)
    blend = np.exp(-t / 0.08)
    return (dark + 0.5 * bright * blend) * adsr(n, 0.025, 0.15, 0.7, 0.1, held)


def bassoon(rng, m, beats):
    f0 = hz(m)
    held = beats * BEAT_S * 0.92
    n = int((held + 0.1) * RATE_HZ)
    t = np.arange(n) / RATE_HZ
    vibrato = 2 ** (12 * np.sin(2 * np.pi * 5.2 * t) * np.clip((t - 0.25) / 0.3, 0, 1) / 1200.0)
    ks = np.arange(1, 40)
    freqs = ks * f0
    # a double reed: a strong formant near 480 Hz and a weaker one near 1150 Hz
    weights = (np.exp(-(((freqs - 480) / 260) ** 2)) + 0.45 * np.exp(-(((freqs - 1150) / 330) ** 2)) + 0.06) / ks ** 0.4
    tone = additive(f0 * vibrato, n, weights)
    breath = sig.lfilter(*sig.butter(2, [900 / 22050, 2500 / 22050], btype="band"), rng.standard_normal(n))
    return (tone + 0.04 * breath * np.max(np.abs(tone))) * adsr(n, 0.04, 0.2, 0.85, 0.08, held)


def music_box(rng, m, beats):
    f0 = hz(m)
    n = int(1.6 * RATE_HZ)
    t = np.arange(n) / RATE_HZ
    tone = np.sin(2 * np.pi * f0 * t) * np.exp(-t / 0.7)
    for ratio, gain, decay in ((6.27, 0.22, 0.08), (17.55, 0.06, 0.02)):
        if f0 * ratio < 16000:
            tone += gain * np.sin(2 * np.pi * f0 * ratio * t + rng.uniform(0, 6)) * np.exp(-t / decay)
    tone[: int(0.002 * RATE_HZ)] *= np.linspace(0, 1, int(0.002 * RATE_HZ))
    return tone


def pizzicato(rng, m, beats):
    f0 = hz(m)
    n = int(0.55 * RATE_HZ)
    ks = np.arange(1, 30)
    weights = np.abs(np.sin(ks * np.pi * 0.22)) / ks
    decays = 0.32 / (1 + 0.3 * ks)
    tone = additive(f0, n, weights, decays)
    tone[:80] *= np.linspace(0, 1, 80)
    return tone


def kick(rng, m, beats):
    n = int(0.25 * RATE_HZ)
    t = np.arange(n) / RATE_HZ
    f = 48 + 70 * np.exp(-t / 0.02)
    out = np.sin(2 * np.pi * np.cumsum(f) / RATE_HZ) * np.exp(-t / 0.09)
    out[:40] *= np.linspace(0, 1, 40)
    return out


def brush(rng, m, beats):
    n = int(0.12 * RATE_HZ)
    t = np.arange(n) / RATE_HZ
    noise = sig.lfilter(*sig.butter(2, [3000 / 22050, 9000 / 22050], btype="band"), rng.standard_normal(n))
    env = np.minimum(1, t / 0.006) * np.exp(-t / 0.035)
    return noise * env


INSTRUMENTS = {  # voice: (function, gain, pan -1 left .. 1 right)
    "tuba": (tuba, 0.55, 0.0),
    "pizz": (pizzicato, 0.16, -0.35),
    "bassoon": (bassoon, 0.30, 0.25),
    "box": (music_box, 0.16, -0.15),
    "kick": (kick, 0.45, 0.0),
    "brush": (brush, 0.05, 0.3),
}


# ---------------------------------------------------------------- arranging and rendering


def arrange():
    """Every note of the loop as (voice, start in beats, length in beats, midi note, gain)."""
    events = []
    beat0 = 0.0
    for chords, melody, leads, extras in SECTIONS:
        for bar, chord in enumerate(chords):
            root, fifth, offbeat, arp = CHORD_TONES[chord]
            b = beat0 + bar * BEATS_PER_BAR
            last_bar = "ending" in extras and bar == 7
            events.append(("tuba", b, 1.0 if not last_bar else 0.5, midi(root), 1.0))
            events.append(("kick", b, 0.5, 0, 1.0))
            if last_bar:  # everyone stops; the strings tiptoe back to the top
                events.append(("pizz", b + 2.0, 0.5, midi("A3"), 0.9))
                events.append(("pizz", b + 2.5, 0.5, midi("C#4"), 0.9))
                continue
            for off in (1.0, 2.0):
                for note in offbeat:
                    events.append(("pizz", b + off, 0.5, midi(note), 1.0 if off == 1.0 else 0.8))
                if "brush" in extras:
                    events.append(("brush", b + off, 0.5, 0, 1.0 if off == 1.0 else 0.7))
            if "walk" in extras and bar % 2 == 1:
                events.append(("tuba", b + 2.0, 1.0, midi(fifth), 0.7))
            if "arpeggio" in extras:
                order = (0, 1, 2, 3, 2, 1)
                for i, k in enumerate(order):
                    events.append(("box", b + i * 0.5, 0.5, midi(arp[k]) + 12, 0.55))
        at = beat0
        for m, beats in melody:
            if m is not None:
                for lead in leads:
                    if lead == "bassoon":
                        events.append(("bassoon", at, beats, m, 1.0))
                    elif lead == "bassoon_low":
                        events.append(("bassoon", at, beats, m - 12, 0.9))
                    elif lead == "box_octave":
                        events.append(("box", at, beats, m + 12, 0.9))
            at += beats
        beat0 += len(chords) * BEATS_PER_BAR
    return events


def render(events, seed=901):
    rng = np.random.default_rng(seed)
    mix = np.zeros((2, LOOP_SAMPLES))
    for voice, start, beats, m, gain in events:
        fn, level, pan = INSTRUMENTS[voice]
        note = fn(rng, m, beats) * level * gain * rng.uniform(0.9, 1.05)
        start_sample = int(round((start * BEAT_S + rng.normal(0, 0.004)) * RATE_HZ)) % LOOP_SAMPLES
        gains = (np.sqrt(0.5 * (1 - pan)), np.sqrt(0.5 * (1 + pan)))
        first = min(len(note), LOOP_SAMPLES - start_sample)
        for ch in range(2):  # what rings past the end of the loop wraps round to its start
            mix[ch, start_sample:start_sample + first] += note[:first] * gains[ch]
            mix[ch, : len(note) - first] += note[first:] * gains[ch]
    return mix


def basement_reverb(mix, seed=902, decay_s=0.42, wet=0.22):
    """Circular convolution with a short stone-room tail, so that the reverb wraps too."""
    rng = np.random.default_rng(seed)
    n = int(1.6 * RATE_HZ)
    t = np.arange(n) / RATE_HZ
    out = np.empty_like(mix)
    for ch in range(2):
        ir = rng.standard_normal(n) * np.exp(-t / decay_s)
        ir = sig.lfilter(*sig.butter(1, 3500 / 22050), ir)
        ir[: int(0.012 * RATE_HZ)] = 0.0
        ir /= np.sqrt(np.sum(ir * ir))
        padded = np.zeros(LOOP_SAMPLES)
        padded[:n] = ir
        tail = np.real(np.fft.ifft(np.fft.fft(mix[ch]) * np.fft.fft(padded)))
        out[ch] = mix[ch] + wet * tail
    return out


def k_weighted(x):
    """The two-stage K weighting of loudness measurement, designed for 44100 Hz."""
    fs = RATE_HZ
    g_db, q, fc = 4.0, 1 / np.sqrt(2), 1500.0
    a_ = 10 ** (g_db / 40)
    w0 = 2 * np.pi * fc / fs
    alpha = np.sin(w0) / (2 * q)
    c = np.cos(w0)
    b = [a_ * ((a_ + 1) + (a_ - 1) * c + 2 * np.sqrt(a_) * alpha), -2 * a_ * ((a_ - 1) + (a_ + 1) * c),
         a_ * ((a_ + 1) + (a_ - 1) * c - 2 * np.sqrt(a_) * alpha)]
    a = [(a_ + 1) - (a_ - 1) * c + 2 * np.sqrt(a_) * alpha, 2 * ((a_ - 1) - (a_ + 1) * c),
         (a_ + 1) - (a_ - 1) * c - 2 * np.sqrt(a_) * alpha]
    y = sig.lfilter(b, a, x)
    q, fc = 0.5, 38.0
    w0 = 2 * np.pi * fc / fs
    alpha = np.sin(w0) / (2 * q)
    c = np.cos(w0)
    b = [(1 + c) / 2, -(1 + c), (1 + c) / 2]
    a = [1 + alpha, -2 * c, 1 - alpha]
    return sig.lfilter(b, a, y)


def integrated_lufs(stereo):
    weighted = [k_weighted(ch) for ch in stereo]
    block = int(0.4 * RATE_HZ)
    hop = block // 4
    powers = []
    for start in range(0, stereo.shape[1] - block, hop):
        powers.append(sum(np.mean(w[start:start + block] ** 2) for w in weighted))
    powers = np.array(powers)
    loud = -0.691 + 10 * np.log10(powers + 1e-20)
    gated = powers[loud > -70]
    relative = -0.691 + 10 * np.log10(np.mean(gated)) - 10
    gated = powers[(loud > -70) & (loud > relative)]
    return -0.691 + 10 * np.log10(np.mean(gated))


def main():
    mix = basement_reverb(render(arrange()))
    mix = sig.lfilter(*sig.butter(1, 30 / 22050, btype="high"), mix, axis=1)
    mix *= 10 ** ((TARGET_LUFS - integrated_lufs(mix)) / 20)
    peak = np.max(np.abs(mix))
    if peak > 0.89:  # keep a decibel of headroom for the codec
        mix = np.tanh(mix / 0.89) * 0.89
    loop = np.roll(mix, DOWNBEAT_AT, axis=1)
    feed = loop[:, CODEC_DELAY:LOOP_SAMPLES - (ENCODER_OVERHEAD - CODEC_DELAY)].copy()
    fade_in, fade_out = 300, 441
    feed[:, :fade_in] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, fade_in))
    feed[:, -fade_out:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, fade_out))
    pcm = np.clip(np.rint(feed.T * 32767), -32768, 32767).astype("<i2")
    print(f"music: {LOOP_SAMPLES / RATE_HZ:.2f} s loop, {integrated_lufs(mix):.1f} LUFS, "
          f"peak {20 * np.log10(np.max(np.abs(mix))):.1f} dBFS")
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "music.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE_HZ)
            w.writeframes(pcm.tobytes())
        subprocess.run(
            ["lame", "--quiet", "-t", "--cbr", "-b", "112", "-q", "2", "-m", "j", "--resample", "44.1",
             "--id3v2-only", "--id3v2-latin1", "--tt", "Basement Waltz", "--ta", "Pitfling", "--tl", "Pitfling",
             "--tc", "Loops seamlessly", "--tg", "Soundtrack", wav_path, data_path("sounds", "music.mp3")],
            check=True,
        )


if __name__ == "__main__":
    main()
