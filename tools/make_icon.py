#!/usr/bin/env python3
"""Draws the program's icon, a section header "[=]" on a blue tile, and writes
it as a Windows .ico with 48, 32 and 16 pixel 32-bit images.

Usage: make_icon.py OUTPUT.ico   (the build runs it; nothing here is committed as binary)
"""
import struct
import sys


def draw(size):
    """Returns rows (top first) of (r, g, b, a) pixels."""
    s = size / 48.0
    radius = 8 * s
    tile = (31, 96, 170)
    ink = (255, 255, 255)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            cx, cy = x + 0.5, y + 0.5
            # rounded tile
            dx = max(radius - cx, 0, cx - (size - radius))
            dy = max(radius - cy, 0, cy - (size - radius))
            if dx * dx + dy * dy > radius * radius:
                row.append((0, 0, 0, 0))
                continue
            colour = tile
            stroke = max(1.0, 4 * s)
            top, bottom = 10 * s, 38 * s
            in_rows = top <= cy <= bottom
            # "[" and "]": a vertical bar with short arms at top and bottom
            for left, arm in ((10 * s, 1), (38 * s - stroke, -1)):
                if in_rows and left <= cx <= left + stroke:
                    colour = ink
                arm_from, arm_to = (left, left + 8 * s) if arm > 0 else (left + stroke - 8 * s, left + stroke)
                if arm_from <= cx <= arm_to and (top <= cy <= top + stroke or bottom - stroke <= cy <= bottom):
                    colour = ink
            # "=" inside: the key = value of a section
            for bar in (20 * s, 26 * s):
                if 17 * s <= cx <= 31 * s and bar <= cy <= bar + max(1.0, 2.5 * s):
                    colour = ink
            row.append(colour + (255,))
        rows.append(row)
    return rows


def bitmap(size):
    rows = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main():
    sizes = (48, 32, 16)
    images = [bitmap(n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
