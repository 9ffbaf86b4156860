#!/usr/bin/env python3
"""Draws the images of the post screens (resources/images): the placeholders shown until a picture has loaded
(an avatar, a video cover, a photo page) and the small white icons of the screens' bars and buttons. Plain
Python (zlib) so no imaging package is needed; run it again after changing a shape."""
import math
import os
import struct
import zlib

SAMPLES = 4  # per axis, for smooth edges
CARD = (230, 232, 239)
SHAPE = (178, 182, 196)
WHITE = (255, 255, 255)


def png(width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def draw(width, height, layers):
    """layers: (shape(x, y) -> bool, rgb) from bottom to top; uncovered pixels stay transparent."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            r = g = b = a = 0.0
            for sx in range(SAMPLES):
                for sy in range(SAMPLES):
                    x, y = px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES
                    colour = None
                    for shape, rgb in layers:
                        if shape(x, y):
                            colour = rgb
                    if colour:
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
            n = SAMPLES * SAMPLES
            row += [round(r / a) if a else 0, round(g / a) if a else 0, round(b / a) if a else 0, round(255 * a / n)]
        rows.append(row)
    return png(width, height, rows)


def everywhere(x, y):
    return True


def triangle(ax, ay, bx, by, cx, cy):
    def inside(x, y):
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))

    return inside


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def segment(ax, ay, bx, by, width):
    def near(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width / 2

    return near


# An avatar: a head and shoulders on a round card.
def avatar():
    card = circle(40, 40, 40)
    head = circle(40, 31, 13)
    shoulders = lambda x, y: card(x, y) and math.hypot((x - 40) / 26, (y - 72) / 22) <= 1
    return draw(80, 80, [(card, CARD), (head, SHAPE), (shoulders, SHAPE)])


# A video cover: a play mark in a ring.
def video_cover(ring_gap):
    ring = lambda x, y: 22 - ring_gap <= math.hypot(x - 60, y - 80) <= 26
    play = triangle(53, 68, 53, 92, 73, 80)
    return draw(120, 160, [(everywhere, CARD), (ring, SHAPE), (play, SHAPE)])


# A photo page: a sun over two hills.
def photo_page(sun_x):
    sun = circle(sun_x, 60, 9)
    far = triangle(30, 112, 62, 72, 94, 112)
    near = triangle(52, 112, 78, 86, 104, 112)
    return draw(120, 160, [(everywhere, CARD), (sun, SHAPE), (far, SHAPE), (near, (160, 165, 181))])


def back():
    return draw(24, 24, [(segment(15, 5, 8, 12, 2.6), WHITE), (segment(8, 12, 15, 19, 2.6), WHITE)])


def bookmark():
    outer = lambda x, y: 6 <= x <= 18 and 3 <= y <= 21 and not (y > 21 - (6 - abs(x - 12)) * 0.9 and y > 15)
    inner = lambda x, y: 8 <= x <= 16 and 5 <= y <= 19 and not (y > 19 - (4 - abs(x - 12)) * 1.1 and y > 14)
    return draw(24, 24, [(lambda x, y: outer(x, y) and not inner(x, y), WHITE)])


# The mark of the HD button: a four-pointed sparkle.
def sparkle():
    shape = lambda x, y: abs(x - 12) ** 0.5 + abs(y - 12) ** 0.5 <= 3.2
    return draw(24, 24, [(shape, WHITE)])


def play_badge():
    return draw(24, 24, [(circle(12, 12, 12), (0, 0, 0)), (triangle(9, 6.5, 9, 17.5, 18, 12), WHITE)])


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "resources", "images")
    os.makedirs(folder, exist_ok=True)
    images = {
        "user-placeholder": avatar(),
        "tiktok-placeholder": video_cover(0),
        "video-detail-placeholder": video_cover(4),
        "placeholder": photo_page(84),
        "placeholder-post": photo_page(36),
        "post-back": back(),
        "post-bookmark": bookmark(),
        "post-hd": sparkle(),
        "post-play": play_badge(),
    }
    for name, data in images.items():
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
