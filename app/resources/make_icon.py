#!/usr/bin/env python3
"""Writes Veskaro.ico: a blue rounded square with a white speech bubble holding three
blue dots, at 32x32 and 16x16, 32-bit colour with alpha. Run it from any directory:
    python3 app/resources/make_icon.py
"""
import os
import struct

BLUE = (0, 136, 255)
WHITE = (255, 255, 255)
SAMPLES = 4  # per axis, for smooth edges


def inside_rounded_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def colour_at(x, y):
    """Colour and alpha of a point in the unit square (y down)."""
    if not inside_rounded_rect(x, y, 0.03, 0.03, 0.97, 0.97, 0.2):
        return None
    bubble = inside_rounded_rect(x, y, 0.16, 0.2, 0.84, 0.66, 0.14) or inside_triangle(
        x, y, (0.28, 0.6), (0.46, 0.6), (0.24, 0.82))
    if bubble:
        for cx in (0.33, 0.5, 0.67):
            if (x - cx) ** 2 + (y - 0.43) ** 2 <= 0.055 ** 2:
                return BLUE
        return WHITE
    return BLUE


def render(size):
    """Rows bottom-up of (b, g, r, a), as an icon's bitmap stores them."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size,
                                  (py + (sy + 0.5) / SAMPLES) / size)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = acc[3]
            if n == 0:
                row.append((0, 0, 0, 0))
            else:
                alpha = round(255 * n / (SAMPLES * SAMPLES))
                row.append((round(acc[2] / n), round(acc[1] / n), round(acc[0] / n), alpha))
        rows.append(row)
    rows.reverse()
    return rows


def icon_image(size):
    rows = render(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(struct.pack('<BBBB', *p) for row in rows for p in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in rows:
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main():
    sizes = (32, 16)
    images = [icon_image(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'Veskaro.ico')
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
