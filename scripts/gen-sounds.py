#!/usr/bin/env python3
"""Synthesises the sound effects of the bundled levels into content/sounds/ as WAV files.

Each effect is a few enveloped tones made here, so the repository owns all of its sounds; the
output is the same byte for byte on every run. content/sounds/sound_library.json names them for
the audio manager (bus "SFX").
"""
import math
import os
import struct
import sys
import wave

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")
RATE = 22050


def tone(freqs, seconds, attack=0.005, decay=None, volume=0.5, slide=1.0):
    """Sum of sines over `freqs`, each sliding by `slide` over the sound, with a linear attack
    and an exponential decay."""
    n = int(seconds * RATE)
    decay = decay or seconds / 4
    out = []
    phases = [0.0] * len(freqs)
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-t / decay)
        k = slide ** (t / seconds)
        s = 0.0
        for j, f in enumerate(freqs):
            phases[j] += 2 * math.pi * f * k / RATE
            s += math.sin(phases[j])
        out.append(volume * env * s / len(freqs))
    return out


def noise(seconds, volume=0.3, seed=7):
    """A soft rub: filtered pseudo-random noise (fixed seed)."""
    x, y, out = seed, 0.0, []
    n = int(seconds * RATE)
    for i in range(n):
        x = (1103515245 * x + 12345) & 0x7FFFFFFF
        y = 0.85 * y + 0.15 * (x / 0x3FFFFFFF - 1.0)
        env = math.sin(math.pi * i / n)
        out.append(volume * env * y * 3)
    return out


def concat(*parts):
    return [s for part in parts for s in part]


SOUNDS = {
    "sfx_tap": tone([880], 0.08, decay=0.02),
    "sfx_pick": tone([660, 990], 0.1, decay=0.03),
    "sfx_snap": tone([520, 780], 0.15, decay=0.04, slide=1.5),
    "sfx_correct": concat(tone([660], 0.1, decay=0.05), tone([990], 0.2, decay=0.08)),
    "sfx_wrong": tone([220, 233], 0.3, decay=0.12, slide=0.8),
    "sfx_game_failure": concat(tone([392], 0.2, decay=0.1), tone([330], 0.2, decay=0.1), tone([262], 0.4, decay=0.2)),
    "sfx_win": concat(tone([523], 0.12, decay=0.06), tone([659], 0.12, decay=0.06), tone([784, 1047], 0.5, decay=0.2)),
    "sfx_rub": noise(0.25),
    "sfx_click": tone([1200], 0.05, decay=0.01),
    # A short calm phrase the splash plays while the game starts.
    "bgmusic_loading": concat(*[tone([f, f * 1.5], 0.4, decay=0.3, volume=0.3) for f in (262, 330, 392, 330)]),
    "sfx_spin": tone([330, 495], 0.12, decay=0.06, volume=0.3, slide=1.3),
}


def write(path, samples):
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, samples in SOUNDS.items():
        write(os.path.join(OUT, name + ".wav"), samples)
    print("wrote", len(SOUNDS), "sounds to", os.path.normpath(OUT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
