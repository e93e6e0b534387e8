#!/usr/bin/env python3
"""Draws the demo's placeholder pictures (no outside art): python3 make_art.py in this folder."""
import math
import struct
import zlib


def write_png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def background(x, y):
    t = y / 719
    r, g, b = int(20 + 30 * t), int(70 + 60 * t), int(40 + 30 * t)
    if (x // 80 + y // 80) % 2 == 0:
        r, g, b = r + 8, g + 8, b + 8
    return (r, g, b, 255)


def button(base):
    def px(x, y):
        edge = min(x, y, 199 - x, 79 - y)
        if edge < 4:
            return (250, 220, 120, 255)
        k = 1.0 - y / 160
        return (int(base[0] * k), int(base[1] * k), int(base[2] * k), 255)
    return px


def spinner(x, y):
    dx, dy = x - 47.5, y - 47.5
    r = math.hypot(dx, dy)
    if r > 46:
        return (0, 0, 0, 0)
    ang = math.atan2(dy, dx)
    arm = (math.cos(ang * 5) + 1) / 2
    a = int(255 * min(1.0, max(0.0, arm * 1.2 - r / 60 + 0.3)))
    return (255, int(120 + 100 * arm), 40, a)


write_png("background.png", 1280, 720, background)
write_png("button.png", 200, 80, button((220, 90, 40)))
write_png("button_pressed.png", 200, 80, button((160, 60, 30)))
write_png("spinner.png", 96, 96, spinner)
