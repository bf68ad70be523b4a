#!/usr/bin/env python3
"""Renders the program icon, resources/zolvalogviewer_icon.png.

A violet rounded tile in the window's theme colours: a yellow "Z" above three
chat lines in the game's message colours. Standard library only; shapes are
sampled 4x4 per pixel for smooth edges.

    python3 tools/make_icon.py [output.png] [size]

The shapes are drawn on a 128-pixel grid; another size samples the same
shapes, so the small icons of the desktop's menus stay sharp.
"""
import struct
import sys
import zlib
from pathlib import Path

SIZE = 128
SUB = 4  # samples per pixel side


def hex_rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


def in_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_convex(x, y, pts):
    sign = 0
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
        if cross != 0:
            s = 1 if cross > 0 else -1
            if sign == 0:
                sign = s
            elif s != sign:
                return False
    return True


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


TILE_TOP, TILE_BOTTOM = hex_rgb("#43306a"), hex_rgb("#161126")
BORDER = hex_rgb("#5f74d9")
YELLOW = hex_rgb("#ffe082")
STUB = hex_rgb("#8f86a8")

Z_PARTS = [
    [(34, 20), (94, 20), (94, 32), (34, 32)],
    [(34, 50), (94, 50), (94, 62), (34, 62)],
    [(78, 32), (94, 32), (50, 50), (34, 50)],
]
LINES = [  # (y, bar end, colour)
    (76, 98, hex_rgb("#ffffff")),
    (91, 86, hex_rgb("#ff64ff")),
    (106, 104, hex_rgb("#94ddfa")),
]


def shade(x, y):
    """Colour and opacity (0/1) of one sample point."""
    if not in_round_rect(x, y, 6, 6, 122, 122, 26):
        return None
    if not in_round_rect(x, y, 9, 9, 119, 119, 23):
        return BORDER
    for part in Z_PARTS:
        if in_convex(x, y, part):
            return YELLOW
    for ly, end, colour in LINES:
        if in_round_rect(x, y, 24, ly - 4, 36, ly + 4, 4):
            return STUB
        if in_round_rect(x, y, 42, ly - 4, end, ly + 4, 4):
            return colour
    return lerp(TILE_TOP, TILE_BOTTOM, (y - 6) / 116)


def render(size=SIZE):
    k = SIZE / size
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SUB):
                for sx in range(SUB):
                    c = shade((px + (sx + 0.5) / SUB) * k, (py + (sy + 0.5) / SUB) * k)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / SUB / SUB)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rgba, 9)) +
            chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "zolvalogviewer_icon.png"
    size = int(sys.argv[2]) if len(sys.argv) > 2 else SIZE
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(png(size, size, render(size)))
    print(f"wrote {out} ({out.stat().st_size} bytes)")


if __name__ == "__main__":
    main()
