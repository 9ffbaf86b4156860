#!/usr/bin/env python3
"""Draws the six tab bar images (resources/images/tabbar-*.png): a house, a bookmark and a clock, grey when
unselected and dark when selected. Plain Python (zlib) so no imaging package is needed; run it again after
changing a shape."""
import math
import os
import struct
import zlib

SIZE = 30
SAMPLES = 4  # per axis, for smooth edges
GRAY = (150, 152, 164)
DARK = (24, 26, 38)


def house(x, y):
    roof = y >= 4 + abs(x - 15) * 0.8 and y <= 14 and abs(x - 15) <= 12
    body = 6 <= x <= 24 and 13 <= y <= 26
    door = 12.5 <= x <= 17.5 and 19 <= y <= 26
    return (roof or body) and not door


def bookmark(x, y):
    inside = 7 <= x <= 23 and 3 <= y <= 27
    notch = y > 27 - (10 - abs(x - 15) * 1.25) and y > 19
    hole = 10 <= x <= 20 and 6 <= y <= 9
    return inside and not notch and not hole


def clock(x, y):
    r = math.hypot(x - 15, y - 15)
    ring = 9.5 <= r <= 12.5
    hour = 14 <= x <= 16 and 8 <= y <= 15.5
    minute = 14.5 <= y <= 16.5 and 14.5 <= x <= 21
    return ring or hour or minute


def png(pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def draw(shape, colour):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            hits = sum(
                shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                for sx in range(SAMPLES)
                for sy in range(SAMPLES)
            )
            row += [*colour, round(255 * hits / SAMPLES**2)]
        rows.append(row)
    return png(rows)


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "resources", "images")
    os.makedirs(folder, exist_ok=True)
    for name, shape in (("home", house), ("collections", bookmark), ("history", clock)):
        for state, colour in (("unselected", GRAY), ("selected", DARK)):
            with open(os.path.join(folder, f"tabbar-{name}-{state}.png"), "wb") as out:
                out.write(draw(shape, colour))


if __name__ == "__main__":
    main()
