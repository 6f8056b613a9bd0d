#!/usr/bin/env python3
"""Draws the splash-screen logo (140 x 200 RGBA: a terrain band over hills under a "V" mark) and
prints it as a PNG data URL, the form src/settings.json stores it in. Run by hand:
    python3 webapp/tools/splash_logo.py > /tmp/logo.txt
"""
import base64
import math
import struct
import zlib

W, H = 140, 200


def pixel(x, y):
    u, v = (x + 0.5) / W, (y + 0.5) / H
    r = g = b = a = 0.0
    # "V" mark in the upper part: two thick strokes meeting at the bottom, soft edges.
    for sx in (-1, 1):
        x0, y0, x1, y1 = 0.5 + sx * 0.32, 0.08, 0.5, 0.52
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
        d = math.hypot(u - (x0 + t * dx), (v - (y0 + t * dy)) * H / W)
        cover = max(0.0, min(1.0, (0.075 - d) * W + 0.5))
        if cover > a:
            r, g, b, a = 0.93, 0.95, 0.97, cover
    # Terrain band across the lower part, grass over soil, like the component draws it.
    line = 0.72 - 0.05 * math.sin(u * 7.0 + 0.8)
    if v > line - 0.025:
        band = abs(v - line)
        if band < 0.025:
            r, g, b = 0.36 + band * 4, 0.72 - band * 6, 0.26
        else:
            stripe = 0.1 if int((u + v) * 14) % 2 else 0.0
            r, g, b = 0.45 - stripe, 0.29 - stripe * 0.6, 0.16 - stripe * 0.3
        fade = max(0.0, min(1.0, (0.97 - v) * 25))
        a = max(a, fade)
    return tuple(int(round(c * 255)) for c in (r, g, b, a))


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


rows = [[pixel(x, y) for x in range(W)] for y in range(H)]
print("data:image/png;base64," + base64.b64encode(png(W, H, rows)).decode())
