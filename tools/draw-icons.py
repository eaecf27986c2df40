#!/usr/bin/env python3
"""Draws the application's icons into config/icons: a light "K" mark on a dark square with
transparent rounded corners, as PNG (32, 128, 256 pixels), ICO and ICNS (both PNG-based).
Run by hand when the artwork changes; the outputs are committed."""
import math
import os
import struct
import sys
import zlib

BACKGROUND = (21, 21, 26)
MARK = (244, 244, 244)
SAMPLES = 4


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def inside_rounded_square(x, y, radius=0.2):
    cx = min(max(x, radius), 1 - radius)
    cy = min(max(y, radius), 1 - radius)
    return math.hypot(x - cx, y - cy) <= radius


def on_mark(x, y):
    half = 0.065
    if abs(x - 0.34) <= half and 0.22 <= y <= 0.78:
        return True
    return (segment_distance(x, y, 0.40, 0.52, 0.71, 0.24) <= half
            or segment_distance(x, y, 0.47, 0.46, 0.73, 0.77) <= half)


def render(size):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            square = mark = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    if inside_rounded_square(x, y):
                        square += 1
                        mark += on_mark(x, y)
            n = SAMPLES * SAMPLES
            if square == 0:
                row += bytes(4)
                continue
            f = mark / square
            rgb = [round(BACKGROUND[i] * (1 - f) + MARK[i] * f) for i in range(3)]
            row += bytes(rgb + [round(255 * square / n)])
        rows.append(bytes(row))
    return rows


def png(size):
    raw = b"".join(b"\x00" + r for r in render(size))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def icns(entries):
    body = b"".join(tag + struct.pack(">I", len(data) + 8) + data for tag, data in entries)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "config", "icons")
    os.makedirs(out, exist_ok=True)
    p32, p128, p256 = png(32), png(128), png(256)
    files = {"32x32.png": p32, "128x128.png": p128, "128x128@2x.png": p256,
             "icon.ico": ico([(32, p32), (128, p128), (256, p256)]),
             "icon.icns": icns([(b"icp5", p32), (b"ic07", p128), (b"ic08", p256)])}
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
