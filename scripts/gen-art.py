#!/usr/bin/env python3
"""Draws the placeholder art of the bundled levels into content/art/ as PNG files.

Every picture is made here from simple shapes, so the repository owns all of its art. Run it
again after changing a shape; the output is the same byte for byte on every machine.
At 100 pixels per world unit (the engine's default), a 100 x 100 picture is one unit square.
"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "art")


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            # PNG rows run top to bottom; shapes are drawn with y up, as the world is.
            rows.extend(pixel(x + 0.5, height - y - 0.5))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    blob = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    blob += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(blob)


def rgba(hex_colour, alpha=255):
    return tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4)) + (alpha,)


CLEAR = (0, 0, 0, 0)


def shade(colour, k):
    return tuple(max(0, min(255, int(c * k))) for c in colour[:3]) + (colour[3],)


def filled(inside, colour, border=0.0, size=100):
    """A shape given by inside(u, v) over [-1, 1]^2, darker within `border` of its edge."""
    def pixel(x, y):
        u, v = 2 * x / size - 1, 2 * y / size - 1
        if not inside(u, v):
            return CLEAR
        if border and not inside(u * (1 + border), v * (1 + border)):
            return shade(colour, 0.6)
        return colour
    return pixel


def disc(u, v):
    return u * u + v * v <= 0.92


def square(u, v):
    return abs(u) <= 0.92 and abs(v) <= 0.92


def star(u, v):
    r, a = math.hypot(u, v), math.atan2(v, u)
    return r <= 0.45 + 0.45 * (0.5 + 0.5 * math.cos(5 * (a - math.pi / 2)))


def ring(u, v):
    return 0.55 <= math.hypot(u, v) <= 0.92


def arrow(u, v):
    return (abs(v) <= 0.25 and -0.9 <= u <= 0.2) or (0.2 <= u <= 0.92 and abs(v) <= 0.9 * (0.92 - u) / 0.72)


def key(u, v):
    return (math.hypot(u + 0.5, v) <= 0.4 and math.hypot(u + 0.5, v) >= 0.18) or (
        -0.15 <= u <= 0.92 and abs(v) <= 0.12) or (0.55 <= u <= 0.7 and -0.4 <= v <= 0) or (
        0.8 <= u <= 0.92 and -0.4 <= v <= 0)


def plug(u, v):
    return (abs(u) <= 0.6 and -0.4 <= v <= 0.5) or ((abs(u + 0.3) <= 0.1 or abs(u - 0.3) <= 0.1) and 0.5 <= v <= 0.92)


def windmill(u, v):
    """Four blades round a hub; each blade widens away from the centre, like a pinwheel's."""
    r, a = math.hypot(u, v), math.degrees(math.atan2(v, u)) % 90
    return r <= 0.18 or (0.1 <= r <= 0.92 and a <= 10 + 30 * r)


def plank(u, v):
    return abs(u) <= 0.92 and abs(v) <= 0.3


def flag(u, v):
    """A pennant flying to the right of its left edge, where it meets the pole."""
    return -0.92 <= u <= 0.92 and abs(v) <= 0.8 * (0.92 - u) / 1.84


def bulb(u, v):
    """A round glass over a narrow screw base."""
    return math.hypot(u, v - 0.2) <= 0.7 or (abs(u) <= 0.28 and -0.92 <= v <= -0.3)


def socket(u, v):
    """A wall socket: a rounded plate with two slots cut through it."""
    slot = (abs(u + 0.3) <= 0.1 or abs(u - 0.3) <= 0.1) and -0.35 <= v <= 0.35
    return math.hypot(max(abs(u) - 0.6, 0), max(abs(v) - 0.6, 0)) <= 0.32 and not slot


SHAPES = {
    # name: (shape, colour, border, pixels)
    "ball": (disc, rgba("e8553d"), 0.08, 100),
    "box": (square, rgba("c98b3b"), 0.1, 100),
    "star": (star, rgba("f5c518"), 0.06, 100),
    "ring": (ring, rgba("4a8fe7"), 0.0, 100),
    "arrow": (arrow, rgba("3bb273"), 0.0, 100),
    "key": (key, rgba("e0b000"), 0.0, 100),
    "plug": (plug, rgba("6d6d6d"), 0.0, 100),
    "target": (square, rgba("ffffff", 90), 0.12, 100),
    "tile": (square, rgba("8a5cd1"), 0.1, 100),
    "dirt": (square, rgba("7a5a3a"), 0.0, 100),
    "button": (disc, rgba("d13d7a"), 0.12, 100),
    "pointer": (disc, rgba("ffffff", 200), 0.2, 60),
    "windmill": (windmill, rgba("e86a9a"), 0.0, 100),
    "plank": (plank, rgba("b07840"), 0.12, 100),
    "flag": (flag, rgba("e8553d"), 0.0, 100),
    "bulb_on": (bulb, rgba("ffd84a"), 0.1, 100),
    "bulb_off": (bulb, rgba("7d7f86"), 0.1, 100),
    "socket": (socket, rgba("f2f2f2"), 0.08, 100),
}


def background(width=90, height=160):
    """A soft vertical gradient; scaled up by the level it fills the screen."""
    top, bottom = rgba("bfe3f2"), rgba("f7efe0")
    def pixel(x, y):
        t = y / height
        return tuple(int(bottom[i] + (top[i] - bottom[i]) * t) for i in range(3)) + (255,)
    return pixel, width, height


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (shape, colour, border, size) in SHAPES.items():
        png(os.path.join(OUT, name + ".png"), size, size, filled(shape, colour, border, size))
    pixel, w, h = background()
    png(os.path.join(OUT, "background.png"), w, h, pixel)
    print("wrote", len(SHAPES) + 1, "pictures to", os.path.normpath(OUT))


if __name__ == "__main__":
    sys.exit(main())
