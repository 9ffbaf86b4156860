#!/usr/bin/env python3
"""Draws the images of the two history screens (resources/images/history-*.png): the white trash can of the
delete swipe, the picture shown for a row whose stored thumbnail is no image, the back chevron, and the two
empty-list pictures (a clock and a person). Plain Python (zlib) so no imaging package is needed; run it again
after changing a shape."""
import math
import os
import struct
import zlib

SAMPLES = 4  # per axis, for smooth edges
WHITE = (255, 255, 255)
DARK = (24, 26, 38)
GRAY = (150, 152, 164)
LIGHT = (226, 227, 233)


def trash(x, y):
    # 30 x 30: lid with a handle, a tapering can with three slots.
    handle = 12 <= x <= 18 and 4 <= y <= 7 and not (13.5 <= x <= 16.5 and 5.5 <= y <= 7)
    lid = 6 <= x <= 24 and 7 <= y <= 9.5
    inset = (y - 11) * 0.12
    can = 8 + inset <= x <= 22 - inset and 11 <= y <= 26
    slot = any(abs(x - cx) <= 0.9 and 14 <= y <= 23 for cx in (12, 15, 18))
    return handle or lid or (can and not slot)


def rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return math.hypot(x - cx, y - cy) <= radius


def placeholder(x, y):
    # 60 x 60: a soft card with a sun and two hills, the usual sign for "a picture goes here".
    return rounded_rect(x, y, 0, 0, 60, 60, 12)


def placeholder_mark(x, y):
    sun = math.hypot(x - 39, y - 21) <= 5
    hill = y >= 44 - 14 * math.exp(-((x - 22) / 9) ** 2) and 10 <= x <= 50 and y <= 46
    far = y >= 44 - 9 * math.exp(-((x - 40) / 7) ** 2) and 10 <= x <= 50 and y <= 46
    return sun or hill or far


def chevron(x, y):
    # 30 x 30: a left-pointing chevron drawn with a thick stroke.
    def near(ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= 1.6

    return near(19, 6, 10, 15) or near(10, 15, 19, 24)


def clock(x, y):
    # 96 x 96: the history tab's clock, large and light.
    r = math.hypot(x - 48, y - 48)
    ring = 34 <= r <= 40
    hour = 45 <= x <= 51 and 26 <= y <= 50
    minute = 45 <= y <= 51 and 45 <= x <= 66
    return ring or hour or minute


def person(x, y):
    # 96 x 96: a head and shoulders.
    head = math.hypot(x - 48, y - 34) <= 15
    shoulders = math.hypot((x - 48) / 30, (y - 84) / 28) <= 1 and y <= 80
    return head or shoulders


def png(size, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def coverage(shape, px, py):
    hits = sum(
        shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES) for sx in range(SAMPLES) for sy in range(SAMPLES)
    )
    return hits / SAMPLES**2


def draw(size, layers):
    """Layers are (shape, colour) from bottom to top, composed over a clear background."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for shape, colour in layers:
                c = coverage(shape, px, py)
                if c == 0:
                    continue
                out = c + a * (1 - c)
                r = (colour[0] * c + r * a * (1 - c)) / out
                g = (colour[1] * c + g * a * (1 - c)) / out
                b = (colour[2] * c + b * a * (1 - c)) / out
                a = out
            row += [round(r), round(g), round(b), round(255 * a)]
        rows.append(row)
    return png(size, rows)


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "resources", "images")
    os.makedirs(folder, exist_ok=True)
    images = {
        "history-trash": draw(30, [(trash, WHITE)]),
        "history-placeholder": draw(60, [(placeholder, LIGHT), (placeholder_mark, GRAY)]),
        "history-back": draw(30, [(chevron, DARK)]),
        "history-empty": draw(96, [(clock, LIGHT)]),
        "history-user-empty": draw(96, [(person, LIGHT)]),
    }
    for name, data in images.items():
        with open(os.path.join(folder, f"{name}.png"), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
