#!/usr/bin/env python3
"""Draws the game's desktop icon (packaging/ironhorn.png, 256 x 256): a horned steel helmet with a
glowing visor on a dusk-orange disc. Standard library only; the output is committed."""
import math
import struct
import zlib
from pathlib import Path

SIZE = 256


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def inside_helmet(x, y):
    # Dome: an ellipse over a squared jaw.
    cx, cy = 128, 138
    dome = ((x - cx) / 70.0) ** 2 + ((y - cy) / 78.0) ** 2 <= 1.0 and y <= cy + 10
    jaw = abs(x - cx) <= 58 - max(0, y - 170) * 0.9 and cy <= y <= 205
    return dome or jaw


def inside_horn(x, y, side):
    # A curved horn from the temple sweeping up and out: distance to a quadratic curve.
    best = 1e9
    for i in range(41):
        t = i / 40.0
        px = 128 + side * (52 + 52 * t)
        py = 118 - 80 * t + 40 * t * t - 10 * t
        w = 15 * (1 - t) + 2
        d = math.hypot(x - px, y - py) - w
        best = min(best, d)
    return best <= 0


def pixel(x, y):
    r = math.hypot(x - 128, y - 128)
    if r > 124:
        return (0, 0, 0, 0)
    # Background disc: dusk gradient with a dark rim.
    bg = lerp((255, 150, 40), (120, 30, 20), y / SIZE)
    if r > 116:
        bg = (40, 22, 18)
    colour = bg
    if inside_horn(x, y, -1) or inside_horn(x, y, 1):
        colour = lerp((250, 240, 220), (170, 150, 120), (140 - y) / 140.0 if y < 140 else 0)
    if inside_helmet(x, y):
        shade = 0.35 + 0.65 * max(0.0, 1 - math.hypot(x - 105, y - 110) / 120.0)
        colour = lerp((40, 46, 58), (170, 182, 200), shade)
        if 150 <= y <= 166 and abs(x - 128) <= 50 - (y - 150) * 0.6:
            colour = (90, 230, 255)  # visor
        if abs(x - 128) <= 3 and 70 <= y <= 145:
            colour = (225, 110, 30)  # crest stripe
    return colour + (255,) if len(colour) == 3 else colour


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(png)


if __name__ == "__main__":
    out = Path(__file__).resolve().parent.parent / "packaging" / "ironhorn.png"
    write_png(out, [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)])
    print("wrote", out)
