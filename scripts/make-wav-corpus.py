#!/usr/bin/env python3
"""Writes the seed inputs of the WAV reader's fuzz corpus (tests/fuzz/corpus/wav/).

The sounds are made here, a few frames each, so the corpus holds no recorded audio.
Usage: scripts/make-wav-corpus.py
"""
import pathlib
import struct

out = pathlib.Path(__file__).resolve().parent.parent / "tests" / "fuzz" / "corpus" / "wav"
out.mkdir(parents=True, exist_ok=True)


def wav(fmt_tag, channels, rate, bits, data):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


ramp16 = b"".join(struct.pack("<h", v) for v in range(-32000, 32000, 4000))
(out / "mono16.wav").write_bytes(wav(1, 1, 22050, 16, ramp16))
(out / "stereo8.wav").write_bytes(wav(1, 2, 8000, 8, bytes(range(0, 256, 16))))
(out / "float32.wav").write_bytes(wav(3, 1, 44100, 32, struct.pack("<4f", 0.0, 0.5, -2.0, float("nan"))))
(out / "truncated.wav").write_bytes(wav(1, 1, 22050, 16, ramp16)[:-7])
