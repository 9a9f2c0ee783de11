#!/usr/bin/env python3
"""Writes the small checker sprite the UI tests load (tests/fixtures/ui/sprites/Checker.png):
16 x 16 pixels, 4 x 4 cells of orange and dark blue, fully opaque. Standard library only."""
import struct
import sys
import zlib
from pathlib import Path

ORANGE = (255, 140, 0, 255)
BLUE = (20, 40, 120, 255)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "tests/fixtures/ui/sprites/Checker.png"
    size, cell = 16, 4
    rows = b""
    for y in range(size):
        rows += b"\x00" + b"".join(bytes(ORANGE if (x // cell + y // cell) % 2 == 0 else BLUE) for x in range(size))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(png)


if __name__ == "__main__":
    main()
