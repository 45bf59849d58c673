#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Skyvane's window icon and writes assets/icons/skyvane.ico.

A dark rounded tile with a teal swept vane (a stylised rotor blade and flight path)
and a green telemetry dot. Standard library only: each size is drawn with 4x4
supersampling; 16-64 px are stored as 32-bit DIBs, 128 and 256 px as PNG.
"""
import math
import struct
import sys
import zlib

SIZES = [16, 24, 32, 48, 64, 128, 256]
BG = (0x12, 0x12, 0x12)
CARD = (0x1E, 0x1E, 0x1E)
ACCENT = (0x00, 0xAD, 0xB5)
GREEN = (0x00, 0xE6, 0x76)


def inside_rounded(x, y, r):
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def sample(x, y):
    """Colour (r, g, b, a) at a point of the unit square, y downwards."""
    if not inside_rounded(x, y, 0.2):
        return (0, 0, 0, 0)
    colour = CARD if inside_rounded((x - 0.04) / 0.92, (y - 0.04) / 0.92, 0.17) else BG
    # The vane: a crescent between two circles, swept from lower left to upper right.
    d1 = math.hypot(x - 0.30, y - 0.78)
    d2 = math.hypot(x - 0.18, y - 0.98)
    if d1 < 0.62 and d2 > 0.66 and x > 0.14 and y > 0.14:
        colour = ACCENT
    # A second, thinner vane below it.
    d3 = math.hypot(x - 0.30, y - 1.02)
    d4 = math.hypot(x - 0.22, y - 1.16)
    if d3 < 0.50 and d4 > 0.56 and x > 0.14:
        colour = ACCENT
    # The telemetry dot.
    if math.hypot(x - 0.74, y - 0.27) < 0.10:
        colour = GREEN
    return colour + (255,)


def render(size):
    ss = 4
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(ss):
                for sx in range(ss):
                    r, g, b, a = sample((px + (sx + 0.5) / ss) / size, (py + (sy + 0.5) / ss) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = ss * ss
            alpha = acc[3] / n
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / acc[3]) for c in acc[:3]) + (round(alpha),))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def dib(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main(path):
    images = []
    for size in SIZES:
        rows = render(size)
        images.append((size, png(rows) if size >= 128 else dib(rows)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/icons/skyvane.ico")
