#!/usr/bin/env python3
"""Draws the feed screen's images (resources/images): the avatar and cover placeholder, the grid tile
placeholder, the two empty-state pictures, the photo-post badge of a grid tile and the back button's
chevron. Plain Python (zlib) so no imaging package is needed; run it again after changing a shape."""
import math
import os
import struct
import zlib

SAMPLES = 4  # per axis, for smooth edges
DARK = (24, 26, 38)
GRAY = (150, 152, 164)
LIGHT = (226, 228, 234)
PALE = (242, 243, 247)
WHITE = (255, 255, 255)
ACCENT = (254, 44, 85)


def png(width, height, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def draw(width, height, paint):
    """`paint(x, y)` gives the colour (r, g, b, a) at a point, or None where the picture is clear."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            total = [0.0, 0.0, 0.0, 0.0]
            for sx in range(SAMPLES):
                for sy in range(SAMPLES):
                    colour = paint(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if colour is None:
                        continue
                    r, g, b, a = colour if len(colour) == 4 else (*colour, 255)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            alpha = total[3] / SAMPLES**2
            if total[3] > 0:
                row += [round(total[i] / total[3]) for i in range(3)] + [round(alpha)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return png(width, height, rows)


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return math.hypot(x - cx, y - cy) <= radius


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)


def user_placeholder(x, y):
    """A grey disc with a person's head and shoulders."""
    c = 48
    if math.hypot(x - c, y - c) > 47:
        return None
    head = math.hypot(x - c, y - 38) <= 15
    shoulders = math.hypot((x - c) / 28, (y - 84) / 24) <= 1
    return WHITE if head or shoulders else LIGHT


def feed_placeholder(x, y):
    """A pale portrait tile (125:167) with a faint play mark."""
    if in_triangle(x, y, (32, 40), (32, 60), (48, 50)):
        return GRAY + (140,)
    if math.hypot(x - 37.5, y - 50) <= 18:
        return LIGHT
    return PALE


def empty_private(x, y):
    """A padlock in a soft disc."""
    c = 60
    if math.hypot(x - c, y - c) > 58:
        return None
    shackle = 14 <= math.hypot(x - c, y - 52) <= 21 and y <= 56
    body = in_rounded_rect(x, y, 34, 54, 86, 92, 8)
    keyhole = math.hypot(x - c, y - 68) <= 5 or (58 <= x <= 62 and 68 <= y <= 80)
    if body:
        return LIGHT if keyhole else DARK
    if shackle:
        return DARK
    return PALE


def empty_novideo(x, y):
    """A film camera crossed out, in a soft disc."""
    c = 60
    if math.hypot(x - c, y - c) > 58:
        return None
    # The stroke from the top left to the bottom right, with a pale edge that cuts the camera.
    distance = abs((x - 30) - (y - 30)) / math.sqrt(2)
    along = 24 <= x <= 96 and 24 <= y <= 96
    if along and distance <= 3:
        return ACCENT
    if along and distance <= 6:
        return PALE
    body = in_rounded_rect(x, y, 26, 44, 76, 80, 7)
    lens = in_triangle(x, y, (76, 62), (94, 48), (94, 76))
    return DARK if body or lens else PALE


def photo_badge(x, y):
    """Two stacked white cards: marks a grid tile that is a photo post."""
    back = in_rounded_rect(x, y, 7, 3, 21, 17, 2.5)
    front = in_rounded_rect(x, y, 3, 7, 17, 21, 2.5)
    edge = in_rounded_rect(x, y, 2, 6, 18, 22, 3)
    if front:
        return WHITE
    if edge:
        return DARK + (90,)
    if back:
        return WHITE + (200,)
    return None


def back_chevron(x, y):
    """The back button's chevron."""
    upper = abs((y - 12) + (x - 8)) / math.sqrt(2) <= 1.3 and 7 <= x <= 16 and 3 <= y <= 12.5
    lower = abs((y - 12) - (x - 8)) / math.sqrt(2) <= 1.3 and 7 <= x <= 16 and 11.5 <= y <= 21
    return DARK if upper or lower else None


IMAGES = (
    ("user-placeholder", 96, 96, user_placeholder),
    ("tiktok-feed-placeholder", 75, 100, feed_placeholder),
    ("profile-empty-private", 120, 120, empty_private),
    ("profile-empty-novideo", 120, 120, empty_novideo),
    ("feed-photo-badge", 24, 24, photo_badge),
    ("feed-back-chevron", 24, 24, back_chevron),
)


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "resources", "images")
    os.makedirs(folder, exist_ok=True)
    for name, width, height, paint in IMAGES:
        with open(os.path.join(folder, f"{name}.png"), "wb") as out:
            out.write(draw(width, height, paint))


if __name__ == "__main__":
    main()
