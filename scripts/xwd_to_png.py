#!/usr/bin/env python3
"""Converts an X window dump (xwd, true colour, 24 or 32 bits a pixel) to PNG.

    xwd -root -silent | python3 scripts/xwd_to_png.py > screen.png
    python3 scripts/xwd_to_png.py dump.xwd --crop 1200x760+0+0 > window.png

Standard library only, so a screenshot of a headless (Xvfb) display needs
nothing beyond x11-apps.
"""
import re
import struct
import sys
import zlib


def shift_of(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift, mask


def convert(data, crop=None):
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise SystemExit("only true-colour ZPixmap dumps are supported")
    offset = header_size + ncolors * 12
    step = bits_per_pixel // 8
    endian = "little" if byte_order == 0 else "big"
    channels = [shift_of(m) for m in (red_mask, green_mask, blue_mask)]
    cw, ch, cx, cy = crop if crop else (width, height, 0, 0)
    cw, ch = min(cw, width - cx), min(ch, height - cy)
    rows = []
    for y in range(cy, cy + ch):
        row = bytearray([0])
        base = offset + y * bytes_per_line
        for x in range(cx, cx + cw):
            pixel = int.from_bytes(data[base + x * step: base + x * step + step], endian)
            for shift, mask in channels:
                row.append(((pixel >> shift) & mask) * 255 // mask if mask else 0)
        rows.append(bytes(row))
    return cw, ch, b"".join(rows)


def png(width, height, rgb):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rgb, 9)) + chunk(b"IEND", b""))


def main():
    args = sys.argv[1:]
    crop = None
    if "--crop" in args:
        i = args.index("--crop")
        m = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", args[i + 1])
        if not m:
            raise SystemExit("--crop wants WxH+X+Y")
        crop = tuple(int(g) for g in m.groups())
        del args[i:i + 2]
    data = open(args[0], "rb").read() if args else sys.stdin.buffer.read()
    sys.stdout.buffer.write(png(*convert(data, crop)))


if __name__ == "__main__":
    main()
