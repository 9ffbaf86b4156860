#!/usr/bin/env python3
"""Draws the images of the collections screens (resources/images/): the picture of a collection without posts
(also the stand-in for a post whose stored thumbnail is no picture), and the add, back and options buttons.
Plain Python (zlib) so no imaging package is needed; run it again after changing a shape."""
import math
import os
import struct
import zlib

SAMPLES = 4  # per axis, for smooth edges
DARK = (24, 26, 38)
GRAY = (150, 152, 164)
PALE = (236, 237, 242)


def rounded_box(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return math.hypot(x - cx, y - cy) <= radius


def thumbnail(x, y):
    """A pale card with a grey bookmark in its middle: 60 x 80."""
    mark_inside = 21 <= x <= 39 and 24 <= y <= 56
    notch = y > 56 - (11 - abs(x - 30) * 1.2) and y > 46
    if mark_inside and not notch:
        return GRAY
    if rounded_box(x, y, 0, 0, 60, 80, 8):
        return PALE
    return None


def plus(x, y):
    bar = 2.5
    across = abs(y - 15) <= bar / 2 + 0.5 and 6 <= x <= 24
    down = abs(x - 15) <= bar / 2 + 0.5 and 6 <= y <= 24
    return DARK if across or down else None


def chevron(x, y):
    # Two strokes meeting at the left: from (19, 6) to (10, 15) to (19, 24).
    def near(ax, ay, bx, by):
        t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
        return math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= 1.6

    return DARK if near(19, 6, 10, 15) or near(10, 15, 19, 24) else None


def dots(x, y):
    return DARK if any(math.hypot(x - cx, y - 15) <= 2.4 for cx in (7, 15, 23)) else None


def png(width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def draw(shape, width, height):
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            hits = [
                shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                for sx in range(SAMPLES)
                for sy in range(SAMPLES)
            ]
            coloured = [c for c in hits if c is not None]
            if not coloured:
                row += [0, 0, 0, 0]
                continue
            mix = [round(sum(c[i] for c in coloured) / len(coloured)) for i in range(3)]
            row += [*mix, round(255 * len(coloured) / len(hits))]
        rows.append(row)
    return png(width, height, rows)


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "resources", "images")
    os.makedirs(folder, exist_ok=True)
    images = (
        ("collection-thumbnail", thumbnail, 60, 80),
        ("collections-add", plus, 30, 30),
        ("collections-back", chevron, 30, 30),
        ("collections-options", dots, 30, 30),
    )
    for name, shape, width, height in images:
        with open(os.path.join(folder, f"{name}.png"), "wb") as out:
            out.write(draw(shape, width, height))


if __name__ == "__main__":
    main()
