#!/usr/bin/env python3
"""Draws the find screen's images (resources/images): the post placeholder "logo-placeholder" (also the find
screen's logo), the promotion card's close cross "promote-close", and the find screen's round buttons
"find-history" (a clock) and "find-support" (an envelope). Plain Python (zlib) so no imaging package is needed;
run it again after changing a shape."""
import math
import os
import struct
import zlib

SAMPLES = 4  # per axis, for smooth edges
DARK = (24, 26, 38)
ACCENT = (254, 44, 85)
CYAN = (37, 244, 238)
WHITE = (255, 255, 255)
GRAY = (130, 129, 136)


def png(size, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def render(size, paint):
    """paint(x, y) gives an (r, g, b, a) colour for a point in 0..1 coordinates; samples are averaged."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sx in range(SAMPLES):
                for sy in range(SAMPLES):
                    r, g, b, a = paint((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / SAMPLES**2
            if acc[3] > 0:
                row += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3])]
            else:
                row += [0, 0, 0]
            row.append(round(255 * alpha))
        rows.append(row)
    return png(size, rows)


def rounded_square(x, y, radius):
    dx = max(abs(x - 0.5) - (0.5 - radius), 0)
    dy = max(abs(y - 0.5) - (0.5 - radius), 0)
    return math.hypot(dx, dy) <= radius


def play(x, y, cx, cy, scale):
    # A triangle pointing right, centred on (cx, cy).
    u, v = (x - cx) / scale, (y - cy) / scale
    return -0.35 <= u and abs(v) <= (0.45 - u) * 0.75


def logo(x, y):
    if not rounded_square(x, y, 0.22):
        return (0, 0, 0, 0)
    if play(x, y, 0.5 + 0.02, 0.5 - 0.015, 0.5):
        return (*CYAN, 1)
    if play(x, y, 0.5 + 0.05, 0.5 + 0.015, 0.5):
        return (*ACCENT, 1)
    if play(x, y, 0.5 + 0.035, 0.5, 0.5):
        return (*WHITE, 1)
    return (*DARK, 1)


def close_cross(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.5:
        return (0, 0, 0, 0)
    d1 = abs((x - 0.5) - (y - 0.5)) / math.sqrt(2)
    d2 = abs((x - 0.5) + (y - 0.5)) / math.sqrt(2)
    if r < 0.25 and min(d1, d2) < 0.045:
        return (*WHITE, 1)
    return (*GRAY, 0.55)


def clock(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    ring = 0.30 <= r <= 0.38
    hour = abs(x - 0.5) <= 0.035 and 0.27 <= y <= 0.52
    minute = abs(y - 0.5) <= 0.035 and 0.48 <= x <= 0.7
    return (*DARK, 1) if ring or hour or minute else (0, 0, 0, 0)


def envelope(x, y):
    inside = 0.16 <= x <= 0.84 and 0.26 <= y <= 0.74
    border = inside and not (0.21 <= x <= 0.79 and 0.31 <= y <= 0.69)
    fold = inside and abs((y - 0.28) - abs(x - 0.5) * -0.62 - 0.21) < 0.035 and y < 0.52
    return (*DARK, 1) if border or fold else (0, 0, 0, 0)


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "resources", "images")
    os.makedirs(folder, exist_ok=True)
    for name, size, paint in (
        ("logo-placeholder", 144, logo),
        ("promote-close", 30, close_cross),
        ("find-history", 28, clock),
        ("find-support", 28, envelope),
    ):
        with open(os.path.join(folder, f"{name}.png"), "wb") as out:
            out.write(render(size, paint))


if __name__ == "__main__":
    main()
